// Program entry: no arguments are read; the only environment variable that
// matters is NO87.
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "platform/TerminalConsole.h"
#include "runtime/Program.h"

int main() {
  namespace platform = qroot::platform;
  platform::ignoreBrokenPipes();
  platform::StandardStreams streams;
  const bool outputIsConsole = platform::isConsole(STDOUT_FILENO);
  const auto terminal = platform::TerminalConsole::open(outputIsConsole, platform::isConsole(STDIN_FILENO));
  const int exitCode = qroot::runProgram(streams, outputIsConsole, terminal.get(), environ);
  platform::exitProcess(exitCode);
}
