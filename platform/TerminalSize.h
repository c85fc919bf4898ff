// The size of the terminal: at start-up it fixes the screen's, and after a
// change of size the display follows it.
#pragma once

namespace qroot::platform {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

// The terminal's rows and columns, or 25 by 80 when they cannot be read. A
// size too small for a screen is given as it is: the screen keeps its least
// size of 2 rows by 8 columns and the display shows what fits of it.
TerminalSize terminalSize(int descriptor);

}  // namespace qroot::platform
