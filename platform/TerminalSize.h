// The size of the terminal at start-up, fixed for the run.
#pragma once

namespace qroot::platform {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

// The terminal's rows and columns, or 25 by 80 when they cannot be read (or
// are too small for a screen of at least 2 rows and 8 columns).
TerminalSize terminalSize(int descriptor);

}  // namespace qroot::platform
