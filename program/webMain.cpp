// Program entry of the WebAssembly build: the same program as program/main.cpp
// puts together, on the same standard streams (descriptors 0 and 1, which
// nodeStreams.js gives node's own), with no terminal: under node, standard
// input and output are byte streams (RedirectedInput and StreamMode) whatever
// they are connected to.
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "runtime/Program.h"
#include "solver/solverMain.h"

int main() {
  namespace platform = qroot::platform;
  platform::StandardStreams streams;
  qroot::runProgram({streams, false, nullptr, environ, qroot::solverMain, platform::exitProcess});
}
