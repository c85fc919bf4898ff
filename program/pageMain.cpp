// Program entry of the page's build: the same program as program/main.cpp
// puts together, with the console on the page's terminal (web/PageConsole.h)
// on both sides, and the environment that the page writes before the start
// (NO87, where the page sets it). The end tells the page, which offers a
// fresh run.
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "runtime/Program.h"
#include "solver/solverMain.h"
#include "web/PageConsole.h"

int main() {
  namespace platform = qroot::platform;
  platform::StandardStreams streams;
  const auto terminal = qroot::web::PageConsole::open();
  qroot::runProgram({streams, true, terminal.get(), environ, qroot::solverMain, qroot::web::endPageRun});
}
