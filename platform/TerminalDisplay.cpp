// The display on a terminal. Everything it sends:
//
//   ESC [ ? 7 l       DECAWM off: no autowrap while drawing, so a cell in the
//                     last column, even of the last row, never scrolls
//   ESC [ ? 7 h       DECAWM on again, at the end
//   ESC [ m           SGR 0: the terminal's default colours, for attribute 7
//                     (the only one the screen operations write), also the
//                     colour of what scrolling and erasing fill in
//   ESC [ 1 ; n r     DECSTBM: the scroll region is rows 1 to n = R - 1, the
//                     Viewport, so that row R never moves; homes the cursor
//   ESC [ r           DECSTBM reset: the whole screen scrolls, at the end,
//                     between ESC 7 (DECSC: saves the cursor) and ESC 8
//                     (DECRC: puts it back), since the reset homes it
//   ESC D             IND: on the region's bottom row, scrolls the region up
//   ESC [ r ; c H     CUP: cursor to row r, column c (ESC [ r H for column 1)
//   ESC [ c G         CHA: cursor to column c of its row, after a glyph that
//                     a terminal might draw two cells wide
//   ESC [ K           EL: erases to the end of the row (trailing blanks)
//   ESC [ ? 25 l      DECTCEM: hides the cursor
//   ESC [ ? 25 h      DECTCEM: shows the cursor
//   ESC [ 3 SP q      DECSCUSR: blinking underline (overwrite mode)
//   ESC [ 1 SP q      DECSCUSR: blinking block (insert mode)
//   ESC [ 0 SP q      DECSCUSR: the terminal's default cursor shape, at the end
//   BEL               the console bell
//
// and the cells' glyphs. No other control code is sent: no cell byte reaches
// the terminal as one, and in 8-bit charsets no byte 0x80 to 0x9F is sent.
// In the strings ESC is \x1b, or \033 where a hex digit follows it.
#include "platform/TerminalDisplay.h"

#include <errno.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>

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

// ESC [ n final, appended piece by piece.
void controlSequence(std::string& out, int n, const char* final) {
  out += "\x1b[";
  out += std::to_string(n);
  out += final;
}

}  // namespace

TerminalDisplay::TerminalDisplay(int descriptor, int rows, int columns, const std::string& charset)
    : descriptor_(descriptor),
      rows_(std::max(rows, 2)),  // the screen model's own bounds
      columns_(std::max(columns, 8)),
      shown_(static_cast<std::size_t>(rows_ * columns_)) {
  const bool utf8Charset = isUtf8Charset(charset);
  iconv_t convert = utf8Charset ? reinterpret_cast<iconv_t>(-1) : iconv_open(charset.c_str(), "UTF-32LE");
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
}

void TerminalDisplay::show(console::ScreenModel& screen) {
  const std::size_t frameStart = out_.size();
  if (!autowrapOff_) {
    out_ += "\x1b[?7l";
    autowrapOff_ = true;
  }
  const int scrolls = screen.scrollsPending();
  // After R - 1 scrolls or more every row of the Viewport is new: drawing
  // the differences is all there is to do.
  if (!everythingUnknown_ && scrolls > 0 && scrolls < rows_ - 1) scrollViewport(scrolls);
  for (int row = 1; row <= rows_; ++row) {
    if (everythingUnknown_ || screen.rowChanged(row)) drawRow(screen, row);
  }
  everythingUnknown_ = false;
  moveTo(screen.cursor().row, std::min(screen.cursor().column, columns_));
  screen.markShown();
  hideAroundDrawing(frameStart);
  flush();
}

void TerminalDisplay::hideAroundDrawing(std::size_t frameStart) {
  // The cursor is hidden while cells are drawn. A frame of glyphs alone (an
  // echo at the cursor) or of cursor moves alone shows nothing of the cursor's
  // path, so a visible cursor stays visible for it; only a frame that both
  // moves and draws hides it first.
  const bool moves = out_.find('\x1b', frameStart) != std::string::npos;
  const bool draws = frameDraws_;
  frameDraws_ = false;
  if (wantVisible_ || cursorVisible_ != true || !(moves && draws)) return;
  out_.insert(frameStart, "\x1b[?25l");
  cursorVisible_ = false;
}

void TerminalDisplay::scrollViewport(int lines) {
  const int bottom = rows_ - 1;
  if (!scrollRegionSet_) {
    controlSequence(out_, 1, ";");
    out_ += std::to_string(bottom);
    out_ += 'r';
    scrollRegionSet_ = true;
    terminalCursor_.reset();  // DECSTBM moves the cursor
  }
  defaultColours();  // the rows scrolled in take the current colours
  moveTo(bottom, 1);
  for (int i = 0; i < lines; ++i) out_ += "\033D";
  frameDraws_ = true;
  const auto rowStart = [&](int row) { return shown_.begin() + std::ptrdiff_t{row - 1} * columns_; };
  std::copy(rowStart(1 + lines), rowStart(rows_), rowStart(1));
  std::fill(rowStart(rows_ - lines), rowStart(rows_), console::Cell{' ', 7});
}

void TerminalDisplay::drawRow(const console::ScreenModel& screen, int row) {
  console::Cell* shown = &shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_)];
  const auto differs = [&](int column) {
    return everythingUnknown_ || !(screen.cell(row, column) == shown[column - 1]);
  };
  // Trailing blanks are erased rather than written.
  int blanksFrom = columns_ + 1;
  while (blanksFrom > 1 && screen.cell(row, blanksFrom - 1) == console::Cell{' ', 7}) --blanksFrom;
  bool eraseTail = false;
  for (int column = blanksFrom; column <= columns_; ++column) eraseTail = eraseTail || differs(column);
  const int drawTo = eraseTail ? blanksFrom - 1 : columns_;

  int column = 1;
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
    moveTo(row, column);
    for (; column <= end; ++column) {
      const std::uint8_t character = screen.cell(row, column).character;
      if (!terminalCursor_) controlSequence(out_, column, "G");
      out_ += glyphs_[character];
      frameDraws_ = true;
      shown[column - 1] = screen.cell(row, column);
      if (narrow_[character]) {
        terminalCursor_ = console::ConsoleCursor{row, std::min(column + 1, columns_)};
      } else {
        terminalCursor_.reset();
      }
    }
  }
  if (eraseTail) {
    defaultColours();
    moveTo(row, blanksFrom);
    out_ += "\x1b[K";
    frameDraws_ = true;
    std::fill(shown + (blanksFrom - 1), shown + columns_, console::Cell{' ', 7});
  }
}

void TerminalDisplay::moveTo(int row, int column) {
  if (terminalCursor_ && terminalCursor_->row == row && terminalCursor_->column == column) return;
  if (column == 1) {
    controlSequence(out_, row, "H");
  } else {
    controlSequence(out_, row, ";");
    out_ += std::to_string(column);
    out_ += 'H';
  }
  terminalCursor_ = console::ConsoleCursor{row, column};
}

void TerminalDisplay::defaultColours() {
  if (defaultColours_) return;
  out_ += "\x1b[m";
  defaultColours_ = true;
}

void TerminalDisplay::showCursor(bool insertMode) {
  const int shape = insertMode ? 1 : 3;
  if (cursorShape_ != shape) {
    controlSequence(out_, shape, " q");
    cursorShape_ = shape;
  }
  if (cursorVisible_ != true) {
    out_ += "\x1b[?25h";
    cursorVisible_ = true;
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
  if (cursorVisible_ == false) return;
  out_ += "\x1b[?25l";
  cursorVisible_ = false;
  flush();
}

void TerminalDisplay::ringBell(console::ScreenModel& screen) {
  show(screen);
  out_ += '\a';
  flush();
}

void TerminalDisplay::forgetEverything() {
  terminalCursor_.reset();
  defaultColours_ = false;
  everythingUnknown_ = true;
  autowrapOff_ = false;
  scrollRegionSet_ = false;
  cursorVisible_.reset();
  cursorShape_ = 0;
}

void TerminalDisplay::restore() {
  if (scrollRegionSet_) {
    out_ += "\0337\x1b[r\0338";
    scrollRegionSet_ = false;
  }
  if (cursorShape_ != 0) {
    out_ += "\x1b[0 q";
    cursorShape_ = 0;
  }
  out_ += "\x1b[?25h";
  cursorVisible_ = true;
  out_ += "\x1b[?7h";
  autowrapOff_ = false;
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
