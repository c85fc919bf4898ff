// The plain presentation of the screen model, for a terminal that cannot
// address its cursor (TERM=dumb, no usable terminfo entry, an entry without
// cup): it receives text, carriage returns, line feeds and the bell, and not
// one escape sequence.
//
// The Viewport's rows are written as lines, from the top down, as the
// ConsoleCursor passes them: a row is finished, and ended with a line end,
// when the cursor has gone below it. The cursor's own row is kept up to date
// as it changes (a prompt, the echo of an entry): what is added at its end is
// written as it comes, so typing at the end of a line costs one byte; a
// change before the end (Backspace, Del, an erase) is written again from the
// line's start after a carriage return, with blanks over what was lost, and a
// carriage return and the line's cells up to the edit place put the
// terminal's cursor there. A row that the cursor goes back to after leaving
// it (an edit across a wrapped line) is written again on a line of its own.
// The function-key line, below the Viewport, is not shown.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/ScreenModel.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class PlainDisplay {
 public:
  // `glyphs` holds the bytes of each cell byte's glyph; it outlives this.
  PlainDisplay(const Terminfo& terminal, int columns, const std::array<std::string, 256>& glyphs);

  // Appends to `out` what brings the terminal up to the model.
  void show(const console::ScreenModel& screen, std::string& out);
  void ringBell(std::string& out) const { out += bell_; }
  // The terminal was used by others: the cursor's row is written again on a
  // line of its own.
  void forgetEverything() { resumed_ = true; }

 private:
  // The terminal's current line is to read `text` (cell bytes), with the
  // cursor after `cursorCells` cells.
  void bring(const std::string& text, std::size_t cursorCells, std::string& out);
  void write(const std::string& text, std::size_t from, std::size_t to, std::string& out);
  // Back to the start of the current line: a carriage return, or a new line
  // where the terminal has none or has already wrapped. True when it stays
  // on the same line.
  bool backToLineStart(std::string& out);
  // The line is finished: a line end, unless the terminal wrapped already.
  void endLine(std::string& out);
  // A line of its own for what follows, if the current one holds anything.
  void freshLine(std::string& out);

  int columns_;
  const std::array<std::string, 256>& glyphs_;
  std::string carriageReturn_;
  std::string lineEnd_;
  std::string bell_;
  bool wrapsAtOnce_;  // writing the last column moves the cursor to the next line

  long scrolled_ = 0;         // the Viewport's scrolls so far: row r is line scrolled_ + r
  std::optional<long> line_;  // the line the terminal's current line shows
  std::string shown_;         // its cells as far as written (blanks after them)
  std::size_t column_ = 0;    // the cells before the terminal's cursor
  bool wrapped_ = false;      // the terminal's cursor has gone on to the next line by itself
  bool resumed_ = false;
};

}  // namespace qroot::platform
