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
//           never moves (homes the cursor); rows 1 to R again at the end.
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
//   sc, rc  save and restore the cursor around the scroll region's reset in
//           the restore for a signal; without them the reset is followed by
//           cup to row R, column 1
//   bel     the bell
//
// One sequence does not come from the entry, the question for the cursor's
// style, so that the end puts back the style that the terminal showed:
//
//   DECRQSS for DECSCUSR, Esc P $ q SP q Esc \ (its answer: Esc P 1 $ r Ps
//           SP q Esc \, the style Ps; or Esc P 0 $ r Esc \, invalid). Sent
//           once, with the opening frame, only where the entry's Ss is
//           DECSCUSR's own (\E[%p1%d q), for such a terminal speaks the
//           DECSCUSR family, and only where the keyboard is on the terminal
//           of the display; never to a terminal that gets the plain
//           presentation. Nothing waits for the answer before the first
//           prompt: the key decoder takes it whenever it comes among the keys
//           and swallows it whole (KeyDecoder.h). If the end comes first, it
//           waits until 100 ms after the question at most, and only while
//           the answer may still come (Keyboard.h); an answer later than that
//           is the terminal's, not ours, and the end sends Se.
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

// DECRQSS for DECSCUSR, and the form of Ss that says a terminal speaks it.
constexpr std::string_view cursorStyleQuestion = "\x1bP$q q\x1b\\";
constexpr std::string_view decscusr = "\x1b[%p1%d q";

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
      switchesAutowrap_(terminal_.has(Capability::rmam) && terminal_.has(Capability::smam)),
      wrapsAtLastColumn_(terminal_.automaticMargins() && !switchesAutowrap_),
      shown_(static_cast<std::size_t>(rows_ * columns_)),
      cursor_(terminal_, charset_, wrapsAtLastColumn_, terminalColumns_) {
  using enum Capability;
  if (!terminal_.has(cup)) plain_.emplace(terminal_, columns_, charset_.glyphs());
  usesScrollRegion_ =
      terminal_.has(csr) && terminal_.has(ind) && !(wrapsAtLastColumn_ && !terminal_.newlineGlitch());
  controlsVisibility_ = terminal_.has(civis) && terminal_.has(cnorm);
  shapesByStyle_ = terminal_.has(Ss) && terminal_.has(Se);
  veryVisibleInsert_ = !shapesByStyle_ && terminal_.has(cvvis) && terminal_.has(cnorm);
  canAskCursorStyle_ = !plain_ && shapesByStyle_ && terminal_[Ss] == decscusr;

  makeFullRestore();
}

std::string TerminalDisplay::styleAsFound() const {
  return foundStyle_ ? terminal_.cursorStyle(*foundStyle_) : terminal_[Capability::Se];
}

void TerminalDisplay::cursorStyleAnswered(std::optional<int> style) {
  answered_ = true;
  foundStyle_ = style;
  makeFullRestore();
}

void TerminalDisplay::makeFullRestore() {
  using enum Capability;
  fullRestore_.clear();
  if (plain_) return;
  if (usesScrollRegion_) {
    fullRestore_ = terminal_.has(sc) && terminal_.has(rc)
                       ? terminal_[sc] + terminal_.scrollRegion(1, terminalRows_) + terminal_[rc]
                       : terminal_.scrollRegion(1, terminalRows_) + terminal_.cursorAddress(terminalRows_, 1);
  }
  if (shapesByStyle_) fullRestore_ += styleAsFound();
  if (controlsVisibility_ || veryVisibleInsert_) fullRestore_ += terminal_[cnorm];
  if (switchesAutowrap_) fullRestore_ += terminal_[smam];
}

void TerminalDisplay::resize(int rows, int columns) {
  if (plain_) return;
  terminalRows_ = std::max(rows, 1);
  terminalColumns_ = std::max(columns, 1);
  cursor_.resize(terminalColumns_);
  windowRows_ = std::min(rows_, terminalRows_);
  windowColumns_ = std::min(columns_, terminalColumns_);
  // What the terminal made of its rows is unknown: cleared, and drawn anew.
  if (scrollRegionSet_) out_ += terminal_.scrollRegion(1, terminalRows_);
  forgetEverything();
  opened_ = false;
  makeFullRestore();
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
  if (switchesAutowrap_ && !autowrapOff_) {
    out_ += terminal_[Capability::rmam];
    autowrapOff_ = true;
  }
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
  hideAroundDrawing(frameStart);
  if (questionDue_) {
    out_ += cursorStyleQuestion;
    questionDue_ = false;
    questionSentAt_ = std::chrono::steady_clock::now();
  }
  flush();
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

void TerminalDisplay::hideAroundDrawing(std::size_t frameStart) {
  // The cursor is hidden while cells are drawn away from it. A frame that
  // draws only where the cursor stands (an echo, even across the wrap to the
  // next row) and then moves it, or only moves it, shows nothing of the
  // cursor's path, so a visible cursor stays visible for it; a frame whose
  // cursor jumps and then draws hides it first.
  if (!controlsVisibility_ || wantVisible_ || cursorVisible_ != true || !drewAfterMove_) return;
  out_.insert(frameStart, terminal_[Capability::civis]);
  cursorVisible_ = false;
}

void TerminalDisplay::scrollViewport(int lines) {
  const int bottom = rows_ - 1;
  if (!scrollRegionSet_) {
    out_ += terminal_.scrollRegion(1, bottom);
    scrollRegionSet_ = true;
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
  const int bottomRow = scrollRegionSet_ ? rows_ - 1 : terminalRows_;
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
  if (plain_) return;
  using enum Capability;
  if (controlsVisibility_ && cursorVisible_ != true) {
    out_ += terminal_[cnorm];
    cursorVisible_ = true;
    veryVisible_ = false;
  }
  if (shapesByStyle_) {
    const int shape = insertMode ? 1 : 3;
    if (cursorShape_ != shape) {
      out_ += terminal_.cursorStyle(shape);
      cursorShape_ = shape;
    }
  } else if (veryVisibleInsert_ && veryVisible_ != insertMode) {
    out_ += terminal_[insertMode ? cvvis : cnorm];
    veryVisible_ = insertMode;
  }
  wantVisible_ = true;
  flush();
}

void TerminalDisplay::hideCursor() {
  // Hidden at the next frame that draws, if it needs to be (hideAroundDrawing).
  wantVisible_ = false;
}

void TerminalDisplay::concealCursor() {
  wantVisible_ = false;
  if (plain_ || !controlsVisibility_ || cursorVisible_ == false) return;
  out_ += terminal_[Capability::civis];
  cursorVisible_ = false;
  flush();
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
  cursor_.forget();
  defaultColours_ = false;
  everythingUnknown_ = true;
  autowrapOff_ = false;
  scrollRegionSet_ = false;
  cursorVisible_.reset();
  cursorShape_ = 0;
  veryVisible_ = false;
}

void TerminalDisplay::restore() {
  if (plain_) {
    flush();
    return;
  }
  using enum Capability;
  if (scrollRegionSet_) {
    // The reset homes the cursor: it goes back where it stood.
    const std::optional<console::ConsoleCursor> at = cursor_.position();
    out_ += terminal_.scrollRegion(1, terminalRows_);
    scrollRegionSet_ = false;
    cursor_.forget();
    if (at) cursor_.moveTo(at->row, at->column, terminalRows_, {}, out_);
  }
  if (cursorShape_ != 0) {
    out_ += styleAsFound();
    cursorShape_ = 0;
  }
  if ((controlsVisibility_ && cursorVisible_ != true) || veryVisible_) {
    out_ += terminal_[cnorm];
    cursorVisible_ = true;
    veryVisible_ = false;
  }
  if (autowrapOff_) {
    out_ += terminal_[smam];
    autowrapOff_ = false;
  }
  flush();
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
