// Program entry: no arguments are read; the only environment variable that
// matters is NO87.
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "runtime/Program.h"

int main() {
  qroot::platform::ignoreBrokenPipes();
  qroot::platform::StandardStreams streams;
  const int exitCode = qroot::runProgram(streams, qroot::platform::isConsole(STDOUT_FILENO),
                                         qroot::platform::isConsole(STDIN_FILENO), environ);
  qroot::platform::exitProcess(exitCode);
}
