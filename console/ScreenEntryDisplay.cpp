// Redisplay of the entry: back to the first changed place, the rest of the
// line written again, blanks over what was lost, then the cursor to the edit
// place.
#include "console/ScreenEntryDisplay.h"

#include "console/controlCodes.h"

namespace qroot::console {

void ScreenEntryDisplay::beginEntry() {
  place_ = 0;
  // After a full row the cursor may stand past the last column. The blank forces the wrap, and
  // moving back from place 1 makes the next row's first column place 0.
  if (screen_.cursor().column > screen_.columns()) {
    screen_.writeChar(blank);
    place_ = 1;
    moveLeft(1);
  }
}

// `cells` must not exceed place_, which is unsigned. From column 1 the step goes to the last
// column of the row above.
void ScreenEntryDisplay::moveLeft(std::size_t cells) {
  for (std::size_t i = 0; i < cells; ++i) {
    ConsoleCursor c = screen_.cursor();
    if (c.column > 1) {
      --c.column;
    } else if (c.row > 1) {
      c = {c.row - 1, screen_.columns()};
    }
    screen_.moveCursor(c);
  }
  place_ -= cells;
}

void ScreenEntryDisplay::writeFrom(const EntryLine& line, std::size_t from, std::size_t to) {
  for (std::size_t p = from; p < to; ++p) screen_.writeChar(static_cast<std::uint8_t>(line.text()[p]));
  place_ = to;
}

// This also advances place_ by one, so that the move back leaves it unchanged.
void ScreenEntryDisplay::leavePendingWrap(const EntryLine& line) {
  if (screen_.cursor().column <= screen_.columns()) return;
  screen_.writeChar(place_ < line.length() ? static_cast<std::uint8_t>(line.text()[place_]) : blank);
  ++place_;
  moveLeft(1);
}

void ScreenEntryDisplay::redisplay(const EntryLine& line, std::size_t firstChanged, std::size_t oldLength) {
  if (place_ > firstChanged) moveLeft(place_ - firstChanged);
  writeFrom(line, place_, line.length());
  // When a line of 10 is cut to 4, six blanks take place_ to 10 and six steps bring it back to 4.
  if (oldLength > line.length()) {
    const std::size_t lost = oldLength - line.length();
    for (std::size_t i = 0; i < lost; ++i) screen_.writeChar(blank);
    place_ += lost;
    moveLeft(lost);
  }
  moveLeft(place_ - line.editPosition());
  leavePendingWrap(line);
}

void ScreenEntryDisplay::moveCursor(const EntryLine& line, std::size_t oldEditPosition) {
  const std::size_t target = line.editPosition();
  if (target < oldEditPosition) {
    moveLeft(place_ - target);
  } else {
    // Moving right rewrites the characters passed over, so the cursor wraps and scrolls as in
    // output.
    writeFrom(line, place_, target);
  }
  leavePendingWrap(line);
}

void ScreenEntryDisplay::showForKeyWait(bool insertMode) {
  view_.show(screen_);
  view_.showCursor(insertMode);
}

}  // namespace qroot::console
