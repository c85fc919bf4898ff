// The end of a table generator's run: whether standard output took everything.
#pragma once
#include <cstdio>

namespace qroot::generators {

// The exit status of a generator: 0 when all it printed reached standard output.
inline int finishOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("the table could not be written to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace qroot::generators
