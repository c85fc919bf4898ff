// The line editor's display on the screen model: the entry's redisplay and
// cursor moves, made as the screen's own writes and one-cell moves, so that
// wrapping and scrolling treat the entry as any other output.
#pragma once
#include <cstddef>

#include "console/ConsoleOutput.h"
#include "console/LineEditor.h"
#include "console/ScreenModel.h"

namespace qroot::console {

class ScreenEntryDisplay final : public EntryDisplay {
 public:
  ScreenEntryDisplay(ScreenModel& screen, ScreenView& view) : screen_(screen), view_(view) {}

  void beginEntry() override;
  void redisplay(const EntryLine& line, std::size_t firstChanged, std::size_t oldLength) override;
  void moveCursor(const EntryLine& line, std::size_t oldEditPosition) override;
  void showForKeyWait(bool insertMode) override;
  void hideCursorWhileDrawing() override { view_.hideCursorWhileDrawing(); }
  void switchKeyLine() override { screen_.setKeyLine(!screen_.keyLine()); }

 private:
  void moveLeft(std::size_t cells);
  // Writes the characters of the line from place `from` to `to`, moving right.
  void writeFrom(const EntryLine& line, std::size_t from, std::size_t to);
  // The cursor is never shown in the pending wrap: the line's next character
  // (a blank at the end of the line) goes to the next row's first column, and
  // the cursor moves back onto it.
  void leavePendingWrap(const EntryLine& line);

  ScreenModel& screen_;
  ScreenView& view_;
  std::size_t place_ = 0;  // the place of the line at which the screen cursor stands
};

}  // namespace qroot::console
