// The Solver's console statements on the running program's console.
#include "solver/statementOperations.h"

#include "runtime/Program.h"
#include "runtime/SolverPosition.h"

namespace qroot {

// Forwards the console statements to the running program's output and input statement, advancing
// the Solver's position first, so that an error raised inside a statement is located at that
// statement. The running program must be set before a call, because program() dereferences its
// pointer without a check.
void clearScreen(std::int16_t mode) {
  advanceSolverPosition();
  program().output.clearScreen(mode);
}

void inputBegin(Text prompt, const console::InputDescriptor& descriptor) {
  advanceSolverPosition();
  program().inputStatement.inputBegin(prompt, descriptor);
}

void inputReadSingle(Single& variable) {
  advanceSolverPosition();
  program().inputStatement.inputReadSingle(variable);
}

void inputEnd() {
  advanceSolverPosition();
  program().inputStatement.inputEnd();
}

void printText(Text text, PrintSeparator separator) {
  advanceSolverPosition();
  console::printText(program().output, text, separator);
}

void printSingle(Single value, PrintSeparator separator) {
  advanceSolverPosition();
  console::printSingle(program().output, value, separator);
}

}  // namespace qroot
