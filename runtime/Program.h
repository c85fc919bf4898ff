// The running program: the console routing fixed at start-up, the console's
// objects, and the ends of the program.
#pragma once
#include "console/ConsoleOutput.h"
#include "console/InputStatement.h"
#include "console/LineEditor.h"
#include "console/TerminalSide.h"
#include "runtime/MessageTable.h"

namespace qroot {

enum class EndKind { NormalEnd, ErrorEnd, BreakEnd, StartupFailure };

enum class InputRouting { KeyboardInput, RedirectedInput };

struct Program {
  console::ConsoleOutput& output;
  console::KeySource& keys;
  InputRouting input;
  console::TerminalSide* terminal;  // nothing when neither standard stream is the console
  console::InputStatement& inputStatement;
  // The MessageId of the error being reported; 0 while none is.
  MessageId errorState = 0;
};

// The program set up by start-up; valid while the Solver runs.
Program& program();

// Runs the whole program: start-up, the Solver, and its end. `terminal` is the
// console's terminal when standard output or input is the console (standard
// input is then KeyboardInput exactly when the terminal has a keyboard).
// Returns the exit code.
int runProgram(console::ConsoleDevices& devices, bool standardOutputIsConsole,
               console::TerminalSide* terminal, const char* const* environment);

}  // namespace qroot
