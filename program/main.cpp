// Program entry: no arguments are read; the only environment variable that
// matters is NO87. Puts the program together from its layers: the Solver, the
// running program, and the platform's standard streams and terminal.
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "platform/TerminalConsole.h"
#include "runtime/Program.h"
#include "solver/solverMain.h"

int main() {
  namespace platform = qroot::platform;
  platform::ignoreBrokenPipes();
  platform::StandardStreams streams;
  const bool outputIsConsole = platform::isConsole(STDOUT_FILENO);
  const auto terminal = platform::TerminalConsole::open(outputIsConsole, platform::isConsole(STDIN_FILENO));
  qroot::runProgram(
      {streams, outputIsConsole, terminal.get(), environ, qroot::solverMain, platform::exitProcess});
}
