// The display on a terminal, in the sequences of the terminal's own terminfo
// entry. Every capability it uses, and what for (the cursor's moves, cup,
// hpa, cr and cud1, are chosen in TerminalCursor.cpp):
//
//   cup     cursor to a row and column: a run of changed cells, the cursor
//           at the ConsoleCursor. A terminal without it gets the plain
//           presentation (PlainDisplay.h), which sends no escape sequence.
//   hpa     cursor to a column of its row: after a glyph that a terminal
//           might draw two cells wide, and for moves along a row; cup where
//           the entry has none
//   cr      to column 1 of the cursor's row; with
//   cud1    one row down: together to column 1 of the next row (the wrap of
//           an entry), except from a scroll region's bottom row; cup where
//           the entry lacks either
//   clear   the opening clear (or cup to the home cell and ed, or rewriting
//           every row where there is neither), so that a terminal with a
//           scrollback keeps what it showed before
//   ed      erases from the cursor to the end of the screen, see clear
//   el      erases to the end of the row (trailing blanks); where the entry
//           has none, blanks are written
//   sgr0    the terminal's default rendition, for attribute 7 (the only one
//           the screen operations write), also the colour of what scrolling
//           and erasing fill in; with
//   op      the default colour pair, where the entry has colours
//   csr     the scroll region: rows 1 to R - 1, the Viewport, so that row R
//           never moves (homes the cursor); the whole screen again after a
//           resize and at the end, for the terminal's height at that moment
//           (asked again at the end: where it has changed and csr is
//           DECSTBM's own, Esc [ 1 ; rows r is made for it there).
//           Without it (or without ind) the rows are drawn again instead of
//           scrolled; so they are on a terminal with automatic margins that
//           can be neither switched off nor deferred (am, no rmam, no xenl),
//           where writing the region's last cell would scroll it
//   ind     on the region's bottom row, scrolls the region up one line
//   rmam    autowrap off while drawing, so that a cell in the last column,
//           even of the last row, never scrolls; only with
//   smam    autowrap on again, at the end. Where the entry has not both
//           (screen, tmux), autowrap stays on: the cursor is placed anew
//           after the last column, and where a wrap would come at once (am
//           without xenl) the last cell of row R, always a blank, is never
//           written
//   civis   hides the cursor, only with
//   cnorm   the normal cursor, visible. Without both the cursor is left
//           alone, visible
//   Ss      the cursor's style: 3 (a blinking underline) in overwrite mode,
//           1 (a blinking block) in insert mode; at the end, the style the
//           terminal reported when asked (below); only with
//   Se      the terminal's own cursor style again, at the end, where the
//           terminal was not asked its style or did not tell it
//   cvvis   the very visible cursor, for insert mode where the entry has no
//           Ss (the Linux console's block); cnorm puts the normal one back
//   sc, rc  save and restore the cursor around the end's moves: the key
//           line's row blanked (cup, sgr0 and op, el or blanks) and the scroll
//           region's reset; without them the end puts the cursor back with
//           cup where the last frame left it (at another height: home)
//   bel     the bell
//
// The end's bytes (DisplayModes.h, TerminalEnd.h) are the same for the normal
// end and for a signal that ends or stops the process: the key line's row
// blanked, csr for the whole screen, the cursor back, its style, cnorm, smam,
// each only where the display changed it.
//
// One sequence does not come from the entry, the question for the cursor's
// style, so that the end puts back the style that the terminal showed:
//
//   DECRQSS for DECSCUSR, Esc P $ q SP q Esc \ (its answer: Esc P 1 $ r Ps
//           SP q Esc \, the style Ps; or Esc P 0 $ r Esc \, invalid). Sent
//           once, with the opening frame, only where the entry's Ss is
//           DECSCUSR's own (\E[%p1%d q), for such a terminal speaks the
//           DECSCUSR family, only where the keyboard is on the terminal of
//           the display, and only where no key was waiting at the start (its
//           answer would stand behind keys that are the shell's); never to a
//           terminal that gets the plain presentation. Nothing waits for the
//           answer before the first prompt: the key decoder takes it
//           whenever it comes among the keys and swallows it whole
//           (KeyDecoder.h). If the end comes first, it waits until 100 ms
//           after the question at most, and only while the answer may still
//           come (Keyboard.h); an answer later than that is the terminal's,
//           not ours, and the end sends Se.
//
// Padding delays in the entry are not sent (Terminfo.h). Besides these only
// the cells' glyphs are sent, in the terminal's charset (TerminalCharset.h):
// no cell byte reaches the terminal as a control, C0 or DEL, nor as a byte
// that the charset holds as a C1 control (0x80 to 0x9F in ISO 8859; code
// page 866, KOI8 and CP1251 have characters there, which are sent).
#include "platform/TerminalDisplay.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "base/contract.h"

namespace qroot::platform {

namespace {

// A run of cells goes on through at most this many unchanged ones: rewriting
// them costs less than placing the cursor again.
constexpr int joinGap = 5;

}  // namespace

TerminalDisplay::TerminalDisplay(int descriptor, int rows, int columns, const TerminalCharset& charset,
                                 const Terminfo& terminal)
    : descriptor_(descriptor),
      rows_(std::max(rows, 2)),  // the screen model's own bounds
      columns_(std::max(columns, 8)),
      terminalRows_(rows_),
      terminalColumns_(columns_),
      windowRows_(rows_),
      windowColumns_(columns_),
      terminal_(terminal),
      charset_(charset),
      modes_(terminal_, rows_, terminal_.has(Capability::cup)),
      wrapsAtLastColumn_(modes_.wrapsAtLastColumn()),
      usesScrollRegion_(modes_.usesScrollRegion()),
      shown_(static_cast<std::size_t>(rows_ * columns_)),
      cursor_(terminal_, charset_, wrapsAtLastColumn_, terminalColumns_) {
  if (!terminal_.has(Capability::cup)) plain_.emplace(terminal_, columns_, charset_.glyphs());
}

void TerminalDisplay::resize(int rows, int columns) {
  if (plain_) return;
  terminalRows_ = std::max(rows, 1);
  terminalColumns_ = std::max(columns, 1);
  cursor_.resize(terminalColumns_);
  windowRows_ = std::min(rows_, terminalRows_);
  windowColumns_ = std::min(columns_, terminalColumns_);
  // What the terminal made of its rows is unknown: cleared, and drawn anew.
  // Its modes stay as they were (a cursor style among them).
  modes_.terminalResized(out_, terminalRows_);
  forgetCells();
  opened_ = false;
}

void TerminalDisplay::placeWindow(console::ConsoleCursor cursor) {
  // The rows end at the cursor's row, and the columns at its column, where
  // they do not fit from the first.
  const auto first = [](int at, int window, int screen) {
    return window == screen ? 1 : std::clamp(at - window + 1, 1, screen - window + 1);
  };
  const int top = first(cursor.row, windowRows_, rows_);
  const int left = first(cursor.column, windowColumns_, columns_);
  if (top == windowTop_ && left == windowLeft_) return;
  windowTop_ = top;
  windowLeft_ = left;
  // Every cell of the terminal now shows another cell of the screen.
  everythingUnknown_ = true;
  cursor_.forget();
}

void TerminalDisplay::show(console::ScreenModel& screen) {
  if (plain_) {
    plain_->show(screen, out_);
    screen.markShown();
    flush();
    return;
  }
  const std::size_t frameStart = out_.size();
  movedInFrame_ = drewAfterMove_ = false;
  modes_.beginFrame(out_);
  // The cursor's cell: in the pending wrap, the last column.
  const console::ConsoleCursor cursor{screen.cursor().row, std::min(screen.cursor().column, columns_)};
  placeWindow(cursor);
  const int scrolls = screen.scrollsPending();
  // Right after the clear, every cell is compared with the blank screen.
  const bool cleared = !opened_ && openingClear();
  bool compareViewport = cleared;
  // After R - 1 scrolls or more every row of the Viewport is new: drawing
  // the differences is all there is to do.
  if (!everythingUnknown_ && !cleared && scrolls > 0) {
    if (usesScrollRegion_ && !windowed() && scrolls < rows_ - 1) {
      scrollViewport(scrolls);
    } else {
      compareViewport = true;  // the rows moved in the model, not on the terminal
    }
  }
  for (int row = windowTop_; row < windowTop_ + windowRows_; ++row) {
    if (everythingUnknown_ || screen.rowChanged(row) || (compareViewport && row < rows_) || cleared) {
      drawRow(screen, row);
    }
  }
  everythingUnknown_ = false;
  moveTo(cursor.row, cursor.column);
  screen.markShown();
  out_.insert(frameStart, modes_.hideForFrame(drewAfterMove_));
  modes_.sendQuestion(out_);
  // The end blanks a key line from before its bytes go out until the frame
  // that erases it has gone out.
  const DisplayModes::Shown shown = frameShown(screen);
  if (shown.keyLineRow != 0) modes_.shown(shown);
  flush();
  modes_.shown(shown);
}

bool TerminalDisplay::openingClear() {
  opened_ = true;
  using enum Capability;
  if (!terminal_.has(clear) && !terminal_.has(ed)) return false;
  defaultColours();  // the cleared cells take the current colours
  if (terminal_.has(clear)) {
    out_ += terminal_[clear];
    moved();
  } else {
    moveTo(windowTop_, windowLeft_);
    out_ += terminal_[ed];
  }
  drew();
  cursor_.placed(1, 1);
  std::fill(shown_.begin(), shown_.end(), console::blankCell);
  everythingUnknown_ = false;
  return true;
}

DisplayModes::Shown TerminalDisplay::frameShown(const console::ScreenModel& screen) const {
  // Row R on the terminal, where it shows a cell that is not blank: the key
  // line, which the end blanks as drawRow would.
  int keyLineRow = 0;
  int keyLineCells = 0;
  if (windowTop_ + windowRows_ - 1 == rows_) {
    const console::Cell* last = &shownCell(rows_, windowLeft_);
    if (std::any_of(last, last + windowColumns_,
                    [](const console::Cell& cell) { return !(cell == console::blankCell); })) {
      keyLineRow = rows_ - windowTop_ + 1;
      keyLineCells = windowColumns_;
      if (keyLineRow == terminalRows_ && keyLineCells == terminalColumns_ && wrapsAtLastColumn_ &&
          !terminal_.newlineGlitch())
        --keyLineCells;
    }
  }
  return {keyLineRow, keyLineCells, screen.cursor().row - windowTop_ + 1,
          std::min(screen.cursor().column, windowColumns_)};
}

void TerminalDisplay::scrollViewport(int lines) {
  const int bottom = rows_ - 1;
  if (modes_.setScrollRegion(out_, bottom)) {
    cursor_.forget();  // csr moves the cursor
    moved();
  }
  defaultColours();  // the rows scrolled in take the current colours
  moveTo(bottom, 1);
  for (int i = 0; i < lines; ++i) out_ += terminal_[Capability::ind];
  drew();
  const auto rowStart = [&](int row) { return shown_.begin() + std::ptrdiff_t{row - 1} * columns_; };
  std::copy(rowStart(1 + lines), rowStart(rows_), rowStart(1));
  std::fill(rowStart(rows_ - lines), rowStart(rows_), console::blankCell);
}

void TerminalDisplay::drawRow(const console::ScreenModel& screen, int row) {
  console::Cell* shown = &shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_)];
  const auto differs = [&](int column) {
    return everythingUnknown_ || !(screen.cell(row, column) == shown[column - 1]);
  };
  // A row the terminal already shows costs one pass over its cells (the
  // opening frame compares every row with the cleared screen).
  const int lastColumn = windowLeft_ + windowColumns_ - 1;
  int firstDifference = windowLeft_;
  while (firstDifference <= lastColumn && !differs(firstDifference)) ++firstDifference;
  if (firstDifference > lastColumn) return;
  // Trailing blanks are erased rather than written, where the entry can.
  const bool canErase = terminal_.has(Capability::el);
  int blanksFrom = lastColumn + 1;
  while (canErase && blanksFrom > windowLeft_ && screen.cell(row, blanksFrom - 1) == console::blankCell)
    --blanksFrom;
  bool eraseTail = false;
  for (int column = std::max(blanksFrom, firstDifference); column <= lastColumn && !eraseTail; ++column)
    eraseTail = differs(column);
  int drawTo = eraseTail ? blanksFrom - 1 : lastColumn;
  // A cell that would wrap at once and scroll the whole screen: the last of
  // the terminal's last row (row R's, which only ever holds a blank, where the
  // screen fills the terminal).
  if (row - windowTop_ + 1 == terminalRows_ && drawTo - windowLeft_ + 1 == terminalColumns_ &&
      wrapsAtLastColumn_ && !terminal_.newlineGlitch())
    --drawTo;

  int column = firstDifference;
  while (column <= drawTo) {
    if (!differs(column)) {
      ++column;
      continue;
    }
    // A run: from this differing cell to the last one within joinGap of the next.
    int end = column;
    for (int next = column + 1; next <= drawTo && next <= end + joinGap + 1; ++next) {
      if (differs(next)) end = next;
    }
    defaultColours();
    for (; column <= end; ++column) {
      moveTo(row, column);
      drawGlyph(row, column, screen.cell(row, column).character);
      shown[column - 1] = screen.cell(row, column);
    }
  }
  if (eraseTail) {
    defaultColours();
    moveTo(row, blanksFrom);
    out_ += terminal_[Capability::el];
    drew();
    std::fill(shown + (blanksFrom - 1), shown + lastColumn, console::blankCell);
  }
}

void TerminalDisplay::drawGlyph(int row, int column, std::uint8_t character) {
  out_ += charset_.glyphBytes(character);
  drew();
  cursor_.wrote(row - windowTop_ + 1, column - windowLeft_ + 1, character);
}

void TerminalDisplay::moveTo(int row, int column) {
  // A line feed scrolls from the scroll region's bottom row, else from the terminal's last.
  const int bottomRow = modes_.scrollRegionSet() ? rows_ - 1 : terminalRows_;
  const std::span<const console::Cell> shownRow =
      everythingUnknown_ ? std::span<const console::Cell>()
                         : std::span(&shownCell(row, windowLeft_), static_cast<std::size_t>(windowColumns_));
  if (cursor_.moveTo(row - windowTop_ + 1, column - windowLeft_ + 1, bottomRow, shownRow, out_)) moved();
}

void TerminalDisplay::moved() { movedInFrame_ = true; }

void TerminalDisplay::drew() {
  if (movedInFrame_) drewAfterMove_ = true;
}

void TerminalDisplay::defaultColours() {
  if (defaultColours_) return;
  out_ += terminal_[Capability::sgr0];
  out_ += terminal_[Capability::op];
  defaultColours_ = true;
}

void TerminalDisplay::showCursor(bool insertMode) {
  markShown_ = true;
  markInsertMode_ = insertMode;
  if (plain_) return;
  modes_.showCursor(out_, insertMode);
  flush();
}

void TerminalDisplay::hideCursorNow() {
  markShown_ = false;
  modes_.hideCursorNow(out_);
  flush();
}

void TerminalDisplay::redraw(console::ScreenModel& screen) {
  show(screen);
  if (markShown_) {
    showCursor(markInsertMode_);
  } else {
    hideCursorNow();
  }
}

void TerminalDisplay::ringBell(console::ScreenModel& screen) {
  show(screen);
  if (plain_) {
    plain_->ringBell(out_);
  } else {
    out_ += terminal_[Capability::bel];
  }
  flush();
}

void TerminalDisplay::forgetEverything() {
  if (plain_) plain_->forgetEverything();
  forgetCells();
  modes_.forget();
}

void TerminalDisplay::forgetCells() {
  cursor_.forget();
  defaultColours_ = false;
  everythingUnknown_ = true;
}

void TerminalDisplay::restore() {
  flush();
  if (plain_) return;
  modes_.writeEnd(descriptor_);
  // The end blanked the key line's row; the end's bytes put the cursor back
  // where it stood.
  const auto lastRow = shown_.begin() + std::ptrdiff_t{rows_ - 1} * columns_;
  std::fill(lastRow, lastRow + columns_, console::blankCell);
}

void TerminalDisplay::flush() {
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t wrote = ::write(descriptor_, out_.data() + done, out_.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      // The terminal is gone: what is lost is lost. A descriptor that cannot
      // be written at all is a fault of ours, not of the terminal.
      QROOT_ASSERT(wrote == 0 || (errno != EBADF && errno != EINVAL));
      break;
    }
  }
  out_.clear();
}

}  // namespace qroot::platform
