// The running program: the console routing fixed at start-up, the console's
// objects, the arithmetic unit, the Solver's position, and the ends of the
// program.
#pragma once
#include <cstdint>

#include "arith/ArithmeticUnit.h"
#include "console/ConsoleDevices.h"
#include "console/ConsoleOutput.h"
#include "console/InputStatement.h"

namespace qroot {

enum class EndKind { NormalEnd, ErrorEnd, BreakEnd, StartupFailure };

enum class InputRouting { KeyboardInput, RedirectedInput };

struct Program {
  console::ConsoleOutput& output;
  console::KeySource& keys;
  InputRouting input;
  console::TerminalSide* terminal;  // nothing when neither standard stream is the console
  console::InputStatement& inputStatement;
  // Ends the process; does not come back.
  void (*exitProcess)(int exitCode);
  arith::ArithmeticUnit arithmetic{};
  // A count of the statement operations and arithmetic steps carried out so
  // far. The Solver runs each of its points with a fixed count before it,
  // whatever the input, so the count names the point at which a statement
  // stopped, the same on every run; the error report makes it the location's
  // offset. Only the statement operations advance it.
  std::uint16_t solverPosition = 0;
};

// The running program; valid from start-up to the end.
Program& program();
// Makes `state` the running program: start-up does, and tests of the
// statement operations.
void setRunningProgram(Program* state);

// What start-up is given: the standard streams, whether standard output is
// the console, the console's terminal when standard output or input is one
// (standard input is then KeyboardInput exactly when the terminal has a
// keyboard), the environment, the Solver, and the way to end the process.
struct ProgramSetup {
  console::ConsoleDevices& devices;
  bool standardOutputIsConsole;
  console::TerminalSide* terminal;
  const char* const* environment;
  void (*solver)();
  void (*exitProcess)(int exitCode);
};

// Start-up, the Solver, and the end it comes to.
[[noreturn]] void runProgram(const ProgramSetup& setup);

// The last steps that every end shares; the process ends with exit code 0.
[[noreturn]] void finishProgram(EndKind kind);

}  // namespace qroot
