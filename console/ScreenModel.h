// The text screen in memory: R rows by C columns of cells (a character byte
// and a colour attribute), the ConsoleCursor with its pending-wrap column
// C + 1, the Viewport of rows 1 to R - 1 that scrolls while row R stays, and
// the function-key line on row R. A display shows it; this is plain state.
#pragma once
#include <cstdint>
#include <vector>

#include "console/controlCodes.h"

namespace qroot::console {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(Cell, Cell) = default;
};

// Rows and columns count from 1; column C + 1 is the pending-wrap place.
struct ConsoleCursor {
  int row = 1;
  int column = 1;
  friend bool operator==(ConsoleCursor, ConsoleCursor) = default;
};

class ScreenModel {
 public:
  static constexpr std::uint8_t textAttribute = 7;  // light grey on black
  static constexpr std::uint8_t fillAttribute = 7;

  // A screen of `rows` by `columns` (at least 2 by 8), blank, the cursor at 1,1.
  ScreenModel(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  const ConsoleCursor& cursor() const { return cursor_; }
  bool keyLine() const { return keyLine_; }

  // Starts the cursor where the display's cursor stood. On row R it goes to
  // row R - 1, and the Viewport scrolls once just before the first output.
  void startAt(ConsoleCursor found);

  // writeChar for the screen: the control codes act, every other byte is
  // stored with textAttribute at the cursor (after a pending wrap's line end).
  void writeChar(std::uint8_t byte);
  void newLine();
  // A byte of the system's console output (the error report, "*Break*", the
  // NO87 text), as the PC's teletype output writes it: a character goes to
  // the cursor and the cursor moves right, from the last column at once to
  // the next row's first column; CR goes to column 1, LF one row down in the
  // same column; the bell changes no cell. Its rows scroll as the print
  // statement's do: below the Viewport's bottom row the Viewport scrolls and
  // row R, the function-key line, stays. Every other byte shows as its glyph.
  void writeSystem(std::uint8_t byte);
  void clearScreen();
  void setKeyLine(bool on);
  // Puts the cursor on a cell of the Viewport (the line editor's moves).
  void moveCursor(ConsoleCursor to);

  // Whether a byte is a control code that writeChar acts on.
  static bool isControl(std::uint8_t byte);

  // What changed since the display last caught up: the rows written (row R
  // included) and the scrolls of the Viewport, in order.
  bool rowChanged(int row) const { return changed_[static_cast<std::size_t>(row - 1)]; }
  int scrollsPending() const { return scrolls_; }
  void markShown();

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }
  void beforeOutput();
  void store(std::uint8_t character);
  void lineFeedKeepingColumn();
  void wrapAfterLastColumn();
  void scrollViewport();
  void drawKeyLine();
  void blankRow(int row);

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  ConsoleCursor cursor_;
  bool keyLine_ = false;
  bool scrollBeforeOutput_ = false;
  std::vector<bool> changed_;
  int scrolls_ = 0;
};

// The cell that clearing and scrolling fill in: a blank with fillAttribute.
inline constexpr Cell blankCell{blank, ScreenModel::fillAttribute};

}  // namespace qroot::console
