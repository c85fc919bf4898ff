// The cursor's moves, cheapest first: a carriage return to its row's start,
// with a line down to the next row's; a few glyphs that the terminal already
// shows, for a step to the right; a column address on its row; else the full
// address.
#include "platform/TerminalCursor.h"

namespace qroot::platform {

TerminalCursor::TerminalCursor(const Terminfo& terminal, const TerminalCharset& charset,
                               bool wrapsAtLastColumn, int columns)
    : terminal_(terminal), charset_(charset), wrapsAtLastColumn_(wrapsAtLastColumn), columns_(columns) {}

void TerminalCursor::forget() {
  at_.reset();
  rowOfUnknownColumn_ = rowAfterLastColumn_ = 0;
}

void TerminalCursor::wrote(int row, int column, std::uint8_t character) {
  if (!charset_.narrow(character)) {
    at_.reset();  // placed anew before the next cell, on the same row
    rowOfUnknownColumn_ = row;
    rowAfterLastColumn_ = 0;
  } else if (column < columns_) {
    at_ = console::ConsoleCursor{row, column + 1};
  } else if (wrapsAtLastColumn_) {
    at_.reset();  // wrapped, or waiting to wrap with the next character
    rowOfUnknownColumn_ = 0;
    rowAfterLastColumn_ = row;
  } else {
    at_ = console::ConsoleCursor{row, columns_};
  }
}

bool TerminalCursor::moveTo(int row, int column, int bottomRow, std::span<const console::Cell> shownRow,
                            std::string& out) {
  using enum Capability;
  if (at_ && at_->row == row && at_->column == column) return false;
  const bool nextRowStart =
      column == 1 && (at_ ? at_->row + 1 == row : rowAfterLastColumn_ != 0 && rowAfterLastColumn_ + 1 == row);
  const bool stepRight = at_ && at_->row == row && column > at_->column && column - at_->column <= 3;
  const bool alongTheDrawing = nextRowStart || stepRight || (!at_ && rowOfUnknownColumn_ == row);
  std::string move;
  if (at_) {
    const console::ConsoleCursor at = *at_;
    if (column == 1 && at.row == row && terminal_.has(cr)) {
      move = terminal_[cr];
    } else if (nextRowStart && at.row < bottomRow && terminal_.has(cr) && terminal_.has(cud1)) {
      move = terminal_[cr] + terminal_[cud1];  // cud1 is not sent from a bottom row, where it may scroll
    } else if (stepRight && narrowRun(shownRow, at.column, column)) {
      // The glyphs that stand there cost less than an address.
      for (int c = at.column; c < column; ++c)
        move += charset_.glyphBytes(shownRow[static_cast<std::size_t>(c - 1)].character);
    } else if (at.row == row && terminal_.has(hpa)) {
      move = terminal_.columnAddress(column);
    }
  } else if (rowOfUnknownColumn_ == row && !wrapsAtLastColumn_ && terminal_.has(hpa)) {
    move = terminal_.columnAddress(column);
  }
  if (move.empty()) move = terminal_.cursorAddress(row, column);
  out += move;
  at_ = console::ConsoleCursor{row, column};
  rowOfUnknownColumn_ = rowAfterLastColumn_ = 0;
  return !alongTheDrawing;
}

bool TerminalCursor::narrowRun(std::span<const console::Cell> shownRow, int from, int to) const {
  if (shownRow.size() < static_cast<std::size_t>(to - 1)) return false;
  for (int column = from; column < to; ++column) {
    if (!charset_.narrow(shownRow[static_cast<std::size_t>(column - 1)].character)) return false;
  }
  return true;
}

}  // namespace qroot::platform
