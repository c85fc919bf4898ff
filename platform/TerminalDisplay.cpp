// The display on a terminal, in the sequences of the terminal's own terminfo
// entry. Every capability it uses, and what for:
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
// the cells' glyphs are sent: no cell byte reaches the terminal as a control,
// and in 8-bit charsets no byte 0x80 to 0x9F is sent.
#include "platform/TerminalDisplay.h"

#include <errno.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "base/contract.h"
#include "platform/Charset.h"
#include "platform/cp866Glyphs.h"

namespace qroot::platform {

namespace {

// A run of cells goes on through at most this many unchanged ones: rewriting
// them costs less than placing the cursor again.
constexpr int joinGap = 5;

std::string utf8(char32_t code) {
  std::string out;
  const auto put = [&](std::uint32_t byte) { out += static_cast<char>(static_cast<unsigned char>(byte)); };
  const auto c = static_cast<std::uint32_t>(code);
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

// The glyph in a charset that iconv knows; empty when it has none.
std::string throughIconv(iconv_t convert, char32_t code) {
  const auto c = static_cast<std::uint32_t>(code);
  char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24)};
  char out[16];
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  // A charset with shift states may need its closing bytes.
  if (iconv(convert, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(outPointer - out));
}

// Whether bytes may go to the terminal as a glyph: no C0 control or DEL, and,
// outside UTF-8, no byte that an 8-bit terminal takes as a C1 control.
bool showable(const std::string& bytes, bool utf8Charset) {
  if (bytes.empty()) return false;
  return std::none_of(bytes.begin(), bytes.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || (!utf8Charset && byte >= 0x80 && byte < 0xA0);
  });
}

}  // namespace

TerminalDisplay::TerminalDisplay(int descriptor, int rows, int columns, const std::string& charset,
                                 const Terminfo& terminal)
    : descriptor_(descriptor),
      rows_(std::max(rows, 2)),  // the screen model's own bounds
      columns_(std::max(columns, 8)),
      terminalRows_(rows_),
      terminalColumns_(columns_),
      windowRows_(rows_),
      windowColumns_(columns_),
      terminal_(terminal),
      modes_(terminal_, rows_, terminal_.has(Capability::cup)),
      wrapsAtLastColumn_(modes_.wrapsAtLastColumn()),
      usesScrollRegion_(modes_.usesScrollRegion()),
      shown_(static_cast<std::size_t>(rows_ * columns_)) {
  const bool utf8Charset = isUtf8Charset(charset);
  // ASCII's glyphs are those of the charset iconv lacks, below.
  iconv_t convert = utf8Charset || isAsciiCharset(charset) ? reinterpret_cast<iconv_t>(-1)
                                                           : iconv_open(charset.c_str(), "UTF-32LE");
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp866Glyphs[byte];
    std::string bytes;
    if (utf8Charset) {
      bytes = utf8(glyph);
    } else if (convert != reinterpret_cast<iconv_t>(-1)) {
      bytes = throughIconv(convert, glyph);
    } else if (glyph < 0x7F) {
      bytes = std::string(1, static_cast<char>(glyph));  // a charset iconv lacks: ASCII at least
    }
    if (!showable(bytes, utf8Charset) || (utf8Charset && glyph >= 0x80 && glyph < 0xA0)) {
      bytes.assign(1, glyph == 0xA0 ? ' ' : '?');  // the stand-in (a blank for the no-break space)
    }
    glyphs_[byte] = bytes;
    // In UTF-8 only ASCII is surely one cell wide (many glyphs are of ambiguous
    // width); in other charsets every one-byte character is.
    narrow_[byte] = bytes.size() == 1 && (!utf8Charset || static_cast<unsigned char>(bytes[0]) < 0x7F);
  }
  if (convert != reinterpret_cast<iconv_t>(-1)) iconv_close(convert);

  if (!terminal_.has(Capability::cup)) plain_.emplace(terminal_, columns_, glyphs_);
}

void TerminalDisplay::resize(int rows, int columns) {
  if (plain_) return;
  terminalRows_ = std::max(rows, 1);
  terminalColumns_ = std::max(columns, 1);
  windowRows_ = std::min(rows_, terminalRows_);
  windowColumns_ = std::min(columns_, terminalColumns_);
  // What the terminal made of its rows is unknown: cleared, and drawn anew.
  // Its modes stay as they were (a cursor style among them).
  modes_.terminalResized(out_, terminalRows_);
  forgetCells();
  opened_ = false;
}

void TerminalDisplay::placeWindow(int cursorRow) {
  const int top =
      windowRows_ == rows_ ? 1 : std::clamp(cursorRow - windowRows_ + 1, 1, rows_ - windowRows_ + 1);
  if (top == windowTop_) return;
  windowTop_ = top;
  // Every row of the terminal now shows another row of the screen.
  everythingUnknown_ = true;
  terminalCursor_.reset();
  rowOfUnknownColumn_ = rowAfterLastColumn_ = 0;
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
  placeWindow(screen.cursor().row);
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
  moveTo(screen.cursor().row, std::min(screen.cursor().column, windowColumns_));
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
    moveTo(windowTop_, 1);
    out_ += terminal_[ed];
  }
  drew();
  terminalCursor_ = console::ConsoleCursor{windowTop_, 1};
  std::fill(shown_.begin(), shown_.end(), console::Cell{' ', 7});
  everythingUnknown_ = false;
  return true;
}

DisplayModes::Shown TerminalDisplay::frameShown(const console::ScreenModel& screen) const {
  // Row R on the terminal, where it shows a cell that is not blank: the key
  // line, which the end blanks as drawRow would.
  int keyLineRow = 0;
  int keyLineCells = 0;
  if (windowTop_ + windowRows_ - 1 == rows_) {
    const console::Cell* last =
        &shown_[static_cast<std::size_t>(rows_ - 1) * static_cast<std::size_t>(columns_)];
    if (std::any_of(last, last + windowColumns_, [](const console::Cell& cell) {
          return !(cell == console::Cell{' ', 7});
        })) {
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
    terminalCursor_.reset();  // csr moves the cursor
    rowOfUnknownColumn_ = rowAfterLastColumn_ = 0;
    moved();
  }
  defaultColours();  // the rows scrolled in take the current colours
  moveTo(bottom, 1);
  for (int i = 0; i < lines; ++i) out_ += terminal_[Capability::ind];
  drew();
  const auto rowStart = [&](int row) { return shown_.begin() + std::ptrdiff_t{row - 1} * columns_; };
  std::copy(rowStart(1 + lines), rowStart(rows_), rowStart(1));
  std::fill(rowStart(rows_ - lines), rowStart(rows_), console::Cell{' ', 7});
}

void TerminalDisplay::drawRow(const console::ScreenModel& screen, int row) {
  console::Cell* shown = &shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_)];
  const auto differs = [&](int column) {
    return everythingUnknown_ || !(screen.cell(row, column) == shown[column - 1]);
  };
  // A row the terminal already shows costs one pass over its cells (the
  // opening frame compares every row with the cleared screen).
  const int lastColumn = windowColumns_;
  int firstDifference = 1;
  while (firstDifference <= lastColumn && !differs(firstDifference)) ++firstDifference;
  if (firstDifference > lastColumn) return;
  // Trailing blanks are erased rather than written, where the entry can.
  const bool canErase = terminal_.has(Capability::el);
  int blanksFrom = lastColumn + 1;
  while (canErase && blanksFrom > 1 && screen.cell(row, blanksFrom - 1) == console::Cell{' ', 7})
    --blanksFrom;
  bool eraseTail = false;
  for (int column = std::max(blanksFrom, firstDifference); column <= lastColumn && !eraseTail; ++column)
    eraseTail = differs(column);
  int drawTo = eraseTail ? blanksFrom - 1 : lastColumn;
  // A cell that would wrap at once and scroll the whole screen: the last of
  // the terminal's last row (row R's, which only ever holds a blank, where the
  // screen fills the terminal).
  if (row - windowTop_ + 1 == terminalRows_ && drawTo == terminalColumns_ && wrapsAtLastColumn_ &&
      !terminal_.newlineGlitch())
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
    std::fill(shown + (blanksFrom - 1), shown + lastColumn, console::Cell{' ', 7});
  }
}

void TerminalDisplay::drawGlyph(int row, int column, std::uint8_t character) {
  out_ += glyphs_[character];
  drew();
  if (!narrow_[character]) {
    terminalCursor_.reset();  // placed anew before the next cell, on the same row
    rowOfUnknownColumn_ = row;
    rowAfterLastColumn_ = 0;
  } else if (column < terminalColumns_) {
    terminalCursor_ = console::ConsoleCursor{row, column + 1};
  } else if (wrapsAtLastColumn_) {
    terminalCursor_.reset();  // wrapped, or waiting to wrap with the next character
    rowOfUnknownColumn_ = 0;
    rowAfterLastColumn_ = row;
  } else {
    terminalCursor_ = console::ConsoleCursor{row, terminalColumns_};
  }
}

void TerminalDisplay::moveTo(int row, int column) {
  using enum Capability;
  if (terminalCursor_ && terminalCursor_->row == row && terminalCursor_->column == column) return;
  // A move along the drawing goes where writing text takes a cursor: to the
  // next row's start (a line end, the wrap), a few cells to the right, or to
  // the column after a glyph of unsure width. Any other move jumps.
  const bool nextRowStart =
      column == 1 && (terminalCursor_ ? terminalCursor_->row + 1 == row
                                      : rowAfterLastColumn_ != 0 && rowAfterLastColumn_ + 1 == row);
  const bool alongTheDrawing =
      nextRowStart || (terminalCursor_ ? terminalCursor_->row == row && column > terminalCursor_->column &&
                                             column - terminalCursor_->column <= 3
                                       : rowOfUnknownColumn_ == row);
  std::string move;
  if (terminalCursor_) {
    const console::ConsoleCursor at = *terminalCursor_;
    // cud1 is not sent from a bottom row, where it may scroll.
    const int lowestStart = (modes_.scrollRegionSet() ? rows_ - 1 : windowTop_ + terminalRows_ - 1) - 1;
    if (column == 1 && at.row == row && terminal_.has(cr)) {
      move = terminal_[cr];
    } else if (nextRowStart && at.row <= lowestStart && terminal_.has(cr) && terminal_.has(cud1)) {
      move = terminal_[cr] + terminal_[cud1];
    } else if (at.row == row && column > at.column && column - at.column <= 3 && !everythingUnknown_ &&
               narrowRun(row, at.column, column)) {
      // A step or three to the right: the glyphs that stand there cost less than an address.
      for (int c = at.column; c < column; ++c) move += glyphs_[shownCell(row, c).character];
    } else if (at.row == row && terminal_.has(hpa)) {
      move = terminal_.columnAddress(column);
    }
  } else if (rowOfUnknownColumn_ == row && !wrapsAtLastColumn_ && terminal_.has(hpa)) {
    move = terminal_.columnAddress(column);
  }
  if (move.empty()) move = terminal_.cursorAddress(row - windowTop_ + 1, column);
  out_ += move;
  if (!alongTheDrawing) moved();
  terminalCursor_ = console::ConsoleCursor{row, column};
  rowOfUnknownColumn_ = rowAfterLastColumn_ = 0;
}

bool TerminalDisplay::narrowRun(int row, int from, int to) const {
  for (int column = from; column < to; ++column) {
    if (!narrow_[shownCell(row, column).character]) return false;
  }
  return true;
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
  modes_.showCursor(out_, insertMode);
  flush();
}

void TerminalDisplay::hideCursorNow() {
  modes_.hideCursorNow(out_);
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
  forgetCells();
  modes_.forget();
}

void TerminalDisplay::forgetCells() {
  terminalCursor_.reset();
  rowOfUnknownColumn_ = rowAfterLastColumn_ = 0;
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
  std::fill(lastRow, lastRow + columns_, console::Cell{' ', 7});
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
