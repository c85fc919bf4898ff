// The plain presentation: the model's rows as lines, the cursor's row kept up
// to date with carriage returns. Lines count from the start of the run, so
// that a row keeps its line while the Viewport scrolls.
#include "platform/PlainDisplay.h"

#include <algorithm>

namespace qroot::platform {

namespace {

// A row's cell bytes, without its trailing blanks.
std::string rowText(const console::ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column)
    text += static_cast<char>(screen.cell(row, column).character);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

char cellAt(const std::string& text, std::size_t at) { return at < text.size() ? text[at] : ' '; }

}  // namespace

PlainDisplay::PlainDisplay(const Terminfo& terminal, int columns, const std::array<std::string, 256>& glyphs)
    : columns_(columns),
      glyphs_(glyphs),
      carriageReturn_(terminal[Capability::cr]),
      lineEnd_(terminal.has(Capability::cr) && terminal.has(Capability::cud1)
                   ? terminal[Capability::cr] + terminal[Capability::cud1]
                   : std::string("\r\n")),
      bell_(terminal[Capability::bel]),
      wrapsAtOnce_(terminal.automaticMargins() && !terminal.newlineGlitch()) {}

void PlainDisplay::show(const console::ScreenModel& screen, std::string& out) {
  scrolled_ += screen.scrollsPending();
  const long top = scrolled_ + 1;
  const long target = scrolled_ + screen.cursor().row;
  if (!line_) line_ = top;  // the run starts on a line of its own, as a shell leaves it
  if (resumed_) {
    resumed_ = false;
    out += lineEnd_;
    line_ = target;
    shown_.clear();
    column_ = 0;
    wrapped_ = false;
  }
  // A line that scrolled away before it was finished, or a row the cursor
  // went back to: what follows starts a line of its own.
  if (*line_ < top || target < *line_) {
    freshLine(out);
    line_ = std::max(top, target);
  }
  for (; *line_ < target; ++*line_) {
    const std::string text = rowText(screen, static_cast<int>(*line_ - scrolled_));
    bring(text, text.size(), out);
    endLine(out);
  }
  std::string text = rowText(screen, screen.cursor().row);
  const auto cursorCells = static_cast<std::size_t>(std::min(screen.cursor().column, columns_ + 1) - 1);
  if (text.size() < cursorCells) text.resize(cursorCells, ' ');  // blanks before the cursor are the line's
  bring(text, cursorCells, out);
}

void PlainDisplay::bring(const std::string& text, std::size_t cursorCells, std::string& out) {
  if (wrapped_) {
    if (text == shown_ && cursorCells == column_) return;
    // The terminal has gone on to the next line: the row is written again there.
    wrapped_ = false;
    shown_.clear();
    column_ = 0;
  }
  // The cells that differ, blanks standing for what was never written.
  const std::size_t length = std::max(shown_.size(), text.size());
  std::size_t first = length, last = 0;
  for (std::size_t at = 0; at < length; ++at) {
    if (cellAt(shown_, at) == cellAt(text, at)) continue;
    first = std::min(first, at);
    last = at + 1;
  }
  if (first < last) {
    if (column_ > first && !backToLineStart(out)) last = text.size();
    write(text, column_, last, out);
  }
  shown_ = text;
  // Without a carriage return the cursor cannot go back: it stays at the end.
  if (cursorCells < column_ && !carriageReturn_.empty() && !wrapped_) {
    backToLineStart(out);
    write(text, 0, cursorCells, out);
  } else if (cursorCells > column_) {
    write(text, column_, cursorCells, out);
  }
}

void PlainDisplay::write(const std::string& text, std::size_t from, std::size_t to, std::string& out) {
  for (std::size_t at = from; at < to; ++at) out += glyphs_[static_cast<std::uint8_t>(cellAt(text, at))];
  column_ = std::max(column_, to);
  if (wrapsAtOnce_ && column_ >= static_cast<std::size_t>(columns_)) wrapped_ = true;
}

bool PlainDisplay::backToLineStart(std::string& out) {
  column_ = 0;
  if (!carriageReturn_.empty() && !wrapped_) {
    out += carriageReturn_;
    return true;
  }
  if (!wrapped_) out += lineEnd_;
  wrapped_ = false;
  shown_.clear();
  return false;
}

void PlainDisplay::endLine(std::string& out) {
  if (!wrapped_) out += lineEnd_;
  wrapped_ = false;
  shown_.clear();
  column_ = 0;
}

void PlainDisplay::freshLine(std::string& out) {
  if (column_ > 0 || !shown_.empty() || wrapped_) endLine(out);
}

}  // namespace qroot::platform
