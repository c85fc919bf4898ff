// The screen operations on the cells: characters, control codes, line ends,
// scrolling of the Viewport, clearing, and the function-key line.
#include "console/ScreenModel.h"

#include <algorithm>

#include "console/controlCodes.h"

namespace qroot::console {

using namespace controlCode;

// The minimum leaves one row for text above the function-key line and one slot of 8 columns in
// that line. Every row starts as changed.
ScreenModel::ScreenModel(int rows, int columns)
    : rows_(std::max(rows, 2)),
      columns_(std::max(columns, 8)),
      cells_(static_cast<std::size_t>(rows_ * columns_)),
      changed_(static_cast<std::size_t>(rows_), true) {}

void ScreenModel::startAt(ConsoleCursor found) {
  cursor_.column = std::clamp(found.column, 1, columns_);
  cursor_.row = std::clamp(found.row, 1, rows_);
  // The last row is kept for the function-key line. On 25 rows a cursor found in row 25 goes to
  // row 24, and the scroll that makes room waits for the first output.
  if (cursor_.row == rows_) {
    cursor_.row = rows_ - 1;
    scrollBeforeOutput_ = true;
  }
}

bool ScreenModel::isControl(std::uint8_t byte) {
  return byte == bell || (byte >= tab && byte <= carriageReturn) ||
         (byte >= cursorRight && byte <= cursorDown);
}

void ScreenModel::beforeOutput() {
  if (!scrollBeforeOutput_) return;
  // Cleared first, so the delayed scroll happens once.
  scrollBeforeOutput_ = false;
  scrollViewport();
}

void ScreenModel::writeChar(std::uint8_t byte) {
  beforeOutput();
  const int bottom = rows_ - 1;
  switch (byte) {
    case bell:  // the bell sounds through the system's console output, not here
      return;
    case tab:
      // At least one blank is stored, even at a tab stop: column 1 goes to 9, and so does column
      // 8.
      do store(blank);
      while ((cursor_.column - 1) % 8 != 0);
      return;
    case lineFeed:
    case carriageReturn: newLine(); return;
    case verticalTab: cursor_ = {1, 1}; return;
    case formFeed: clearScreen(); return;
    case cursorRight:
      // Column columns_ + 1, the pending wrap, also fails this test and goes on to the next row;
      // in the bottom row it falls back to the last column.
      if (cursor_.column < columns_) {
        ++cursor_.column;
      } else if (cursor_.row < bottom) {
        cursor_ = {cursor_.row + 1, 1};
      } else {
        cursor_.column = columns_;
      }
      return;
    case cursorLeft:
      if (cursor_.column > 1) {
        cursor_.column = std::min(cursor_.column - 1, columns_);
      } else if (cursor_.row > 1) {
        cursor_ = {cursor_.row - 1, columns_};
      }
      return;
    case cursorUp:
      if (cursor_.row > 1) --cursor_.row;
      return;
    case cursorDown:
      if (cursor_.row < bottom) ++cursor_.row;
      return;
    default: store(byte);
  }
}

// Unlike in writeChar, a carriage return stays in its row, a line feed keeps its column, and the
// other control codes are stored as characters.
void ScreenModel::writeSystem(std::uint8_t byte) {
  beforeOutput();
  switch (byte) {
    case bell: return;  // rung by the console output; no cell changes
    case carriageReturn: cursor_.column = 1; return;
    case lineFeed: lineFeedKeepingColumn(); return;
    default:
      // The teletype wraps at once after the last column; a pending wrap
      // left by writeChar is taken first.
      wrapAfterLastColumn();
      store(byte);
      wrapAfterLastColumn();
  }
}

void ScreenModel::wrapAfterLastColumn() {
  if (cursor_.column <= columns_) return;
  cursor_.column = 1;
  lineFeedKeepingColumn();
}

void ScreenModel::lineFeedKeepingColumn() {
  // Row rows_ - 1 is the last one that scrolls; the function-key line below it stays in place.
  if (cursor_.row == rows_ - 1) {
    scrollViewport();
  } else {
    ++cursor_.row;
  }
}

void ScreenModel::store(std::uint8_t character) {
  // The wrap is put off until the next character: on 80 columns the 80th leaves the cursor at
  // column 81, so filling the bottom row does not scroll yet.
  if (cursor_.column > columns_) newLine();
  cells_[index(cursor_.row, cursor_.column)] = Cell{character, textAttribute};
  changed_[static_cast<std::size_t>(cursor_.row - 1)] = true;
  ++cursor_.column;
}

void ScreenModel::newLine() {
  // Needed for direct calls; coming from writeChar, the flag is already clear.
  beforeOutput();
  cursor_.column = 1;
  lineFeedKeepingColumn();
}

void ScreenModel::scrollViewport() {
  const auto rowStart = [&](int row) { return cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 1)); };
  // On 25 rows, rows 2 to 24 are copied to 1 to 23, and row 25 is untouched. The ranges overlap,
  // which std::copy allows because the target starts before the source.
  std::copy(rowStart(2), rowStart(rows_), rowStart(1));
  // What had changed moves up with its row.
  std::copy(changed_.begin() + 1, changed_.begin() + (rows_ - 1), changed_.begin());
  blankRow(rows_ - 1);
  // Rows that only moved are not marked as changed; this count, kept until markShown, tells of
  // their movement.
  ++scrolls_;
}

void ScreenModel::blankRow(int row) {
  const auto start = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 1));
  std::fill(start, start + columns_, blankCell);
  changed_[static_cast<std::size_t>(row - 1)] = true;
}

void ScreenModel::clearScreen() {
  beforeOutput();
  for (int row = 1; row < rows_; ++row) blankRow(row);
  drawKeyLine();
  cursor_ = {1, 1};
}

void ScreenModel::setKeyLine(bool on) {
  keyLine_ = on;
  drawKeyLine();
}

void ScreenModel::drawKeyLine() {
  // This also marks the row as changed, which covers the digits written straight into the cells
  // below.
  blankRow(rows_);
  if (!keyLine_) return;
  // One slot of 8 columns per function key, numbered from 1.
  for (int key = 1; key <= columns_ / 8; ++key) {
    char digits[4];
    int count = 0;
    // The digits come out last one first, so the loop below reads them backwards: 10 is held as
    // '0', '1'.
    for (int k = key; k > 0; k /= 10) digits[count++] = static_cast<char>('0' + k % 10);
    for (int i = 0; i < count; ++i) {
      cells_[index(rows_, (key - 1) * 8 + 1 + i)] =
          Cell{static_cast<std::uint8_t>(digits[count - 1 - i]), textAttribute};
    }
  }
}

void ScreenModel::moveCursor(ConsoleCursor to) {
  cursor_.row = std::clamp(to.row, 1, rows_ - 1);
  // One column past the last is allowed, so a pending wrap can be set again; the row never reaches
  // the function-key line.
  cursor_.column = std::clamp(to.column, 1, columns_ + 1);
}

void ScreenModel::markShown() {
  std::fill(changed_.begin(), changed_.end(), false);
  scrolls_ = 0;
}

}  // namespace qroot::console
