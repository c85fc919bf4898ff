// The terminal's cursor as far as the display knows it, and the move that
// takes it to a cell in the fewest bytes the entry allows. Rows and columns
// are the terminal's, from 1 (the display maps the screen's window onto them).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/ScreenModel.h"
#include "platform/TerminalCharset.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class TerminalCursor {
 public:
  // On a terminal of `columns` that `terminal` describes, whose glyphs
  // `charset` knows (both outlive this); `wrapsAtLastColumn`: a glyph written
  // in the last column may move the cursor on to the next row.
  TerminalCursor(const Terminfo& terminal, const TerminalCharset& charset, bool wrapsAtLastColumn,
                 int columns);

  // The terminal's width is now `columns`.
  void resize(int columns) { columns_ = columns; }
  // Nothing is known of the cursor: the terminal moved it (a scroll region
  // set, a continue, a resize).
  void forget();
  // The cursor stands at `row`, `column` (after a clear).
  void placed(int row, int column) { at_ = console::ConsoleCursor{row, column}; }
  // The glyph of `character` was written at `row`, `column`.
  void wrote(int row, int column, std::uint8_t character);
  const std::optional<console::ConsoleCursor>& position() const { return at_; }

  // Appends to `out` the move to `row`, `column`. A line feed from row
  // `bottomRow` would scroll. `shownRow` holds the cells the terminal shows on
  // the cursor's row, from its first column, where they are known (else it is
  // empty): a step of a few cells to the right may write them again. True
  // when the cursor jumps; false when it goes along the drawing, where
  // writing text takes a cursor (to the next row's start, a few cells to the
  // right, or to the column after a glyph of unsure width).
  bool moveTo(int row, int column, int bottomRow, std::span<const console::Cell> shownRow, std::string& out);

 private:
  bool narrowRun(std::span<const console::Cell> shownRow, int from, int to) const;

  const Terminfo& terminal_;
  const TerminalCharset& charset_;
  bool wrapsAtLastColumn_;
  int columns_;
  std::optional<console::ConsoleCursor> at_;
  int rowOfUnknownColumn_ = 0;  // the cursor's row when only its column is unknown
  int rowAfterLastColumn_ = 0;  // the row whose last column was written, the cursor unknown since
};

}  // namespace qroot::platform
