// Program entry of the WebAssembly build, in the page and under node: the same
// program as program/main.cpp puts together, on the same standard streams.
// Where the page gave it a terminal (web/PageTerminal.h), the console is on
// that terminal on both sides, the environment is the one the page writes
// before the start (NO87, where the page sets it), and the end tells the page,
// which offers a fresh run. Under node there is no terminal: descriptors 0
// and 1 are node's own (web/nodeStreams.js), byte streams (RedirectedInput and
// StreamMode) whatever they are connected to.
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "runtime/Program.h"
#include "solver/solverMain.h"
#include "web/PageConsole.h"
#include "web/PageTerminal.h"

int main() {
  namespace platform = qroot::platform;
  platform::StandardStreams streams;
  // runProgram does not come back: one of the two runs.
  if (qroot::web::pageTerminalGiven()) {
    const auto terminal = qroot::web::PageConsole::open();
    qroot::runProgram({streams, true, terminal.get(), environ, qroot::solverMain, qroot::web::endPageRun});
  }
  qroot::runProgram({streams, false, nullptr, environ, qroot::solverMain, platform::exitProcess});
}
