// The display on a real terminal emulator: what it writes is fed to libvterm,
// whose cells and cursor must then be the screen model's, after the dialogues,
// wrapping, scrolling under a key line that stays, clearing, and in UTF-8 and
// an 8-bit charset; plus the cursor's shape and visibility, what restore
// leaves, and how few bytes an echoed character costs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

extern "C" {
#include <vterm.h>
}

#include "console/ScreenModel.h"
#include "platform/TerminalDisplay.h"
#include "platform/cp866Glyphs.h"
#include "tests/platform/emulator.h"
#include "tests/support/iconvCharsets.h"

namespace qroot::platform {
namespace {

using console::ScreenModel;
using testing::Emulator;

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += digits[byte >> 4];
    out += digits[byte & 15];
    out += ' ';
  }
  return out;
}

// A screen model, its display writing into a pipe, and the emulator reading it.
class DisplayOnEmulator : public ::testing::Test {
 protected:
  static constexpr int rows = 25, columns = 80;

  explicit DisplayOnEmulator(const std::string& charset = "UTF-8")
      : pipe_(makePipe()),
        display(pipe_[1], rows, columns, charset),
        emulator(rows, columns, charset == "UTF-8") {}
  ~DisplayOnEmulator() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  static std::vector<int> makePipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    return {ends[0], ends[1]};
  }

  // What the display wrote since the last call, fed to the emulator too.
  std::string written() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(got));
    emulator.feed(drawsNonAsciiWide ? widened(bytes) : bytes);
    return bytes;
  }
  std::string frame() {
    display.show(model);
    return written();
  }

  void write(const std::string& text) {
    for (char c : text) model.writeChar(static_cast<std::uint8_t>(c));
  }
  // Typed or printed text shown character by character, as the line editor
  // shows each key; a line end after it, shown with the next.
  void echo(const std::string& text) {
    for (char c : text) {
      model.writeChar(static_cast<std::uint8_t>(c));
      frame();
    }
  }

  // Every cell of the emulator is the glyph of the model's cell, and its
  // cursor stands at the ConsoleCursor (column C for the pending wrap).
  void expectEmulatorShowsModel() {
    for (int row = 1; row <= rows; ++row) {
      std::u32string expected;
      for (int column = 1; column <= columns; ++column)
        expected += cp866Glyphs[model.cell(row, column).character];
      const std::u32string shown = emulator.row(row, columns);
      EXPECT_EQ(shown, expected) << "row " << row << ":\n  shown    [" << utf8(shown) << "]\n  expected ["
                                 << utf8(expected) << "]";
      int coloured = 0;  // the first cell in other colours
      for (int column = columns; column >= 1; --column) {
        if (!emulator.inDefaultColours(row, column)) coloured = column;
      }
      EXPECT_EQ(coloured, 0) << "row " << row << ": not in the default colours from that column";
    }
    const console::ConsoleCursor expected{model.cursor().row, std::min(model.cursor().column, columns)};
    EXPECT_EQ(emulator.cursor().row, expected.row);
    EXPECT_EQ(emulator.cursor().column, expected.column);
  }

  // What a terminal that draws every non-ASCII glyph two cells wide does: a
  // second cell, 'W', after each UTF-8 character above ASCII.
  static std::string widened(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      out += bytes[i];
      const bool nonAscii = static_cast<unsigned char>(bytes[i]) >= 0x80;
      const bool last = i + 1 == bytes.size() || (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) != 0x80;
      if (nonAscii && last) out += 'W';
    }
    return out;
  }

  std::vector<int> pipe_;
  bool drawsNonAsciiWide = false;
  ScreenModel model{rows, columns};
  TerminalDisplay display;
  Emulator emulator;
};

// The three dialogues, entries echoed key by key, over a terminal that showed
// something else before the clear.
struct Dialogue {
  const char* name;
  std::vector<std::string> entries;  // a, b, c
  std::vector<std::string> results;  // the lines after the entries
};

void PrintTo(const Dialogue& dialogue, std::ostream* out) { *out << dialogue.name; }

const std::string noRootMessage =
    "\x8D\xA5\xE2\x20\xAA\xAE\xE0\xAD\xA5\xA9\x2C\x20\xE2\x2E\xAA\x2E\x20\x44\x20\xAC\xA5\xAD\xEC\xE8\xA5\x20"
    "\xAD\xE3\xAB"
    "\xEF";

const Dialogue dialogues[] = {
    {"TwoRoots",
     {"1", "3", "2"},
     {"", "D =  9   - 4 *  1  *  2  =  1 ", "x = (-3  +-  1 ) /  2 ", "x1 = -1 ", "x2 = -2 "}},
    {"OneRoot", {"1", "2", "1"}, {"", "D =  4   - 4 *  1  *  1  =  0 ", "", "x = -2  /  2 ", " x = -1 "}},
    {"NoRoots", {"1", "1", "1"}, {"", "D =  1   - 4 *  1  *  1  = -3 ", "", noRootMessage}},
};

class Dialogues : public DisplayOnEmulator, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(Dialogues, ShowCellForCellWithTheCursorBelowTheLastLine) {
  emulator.feed("\x1b[31;44m\x1b[3;5Hleft over\x1b[25;70Hprompt$ ");  // in colour
  model.startAt({25, 9});
  model.clearScreen();
  frame();
  const char* names[] = {"a = ", "b = ", "c = "};
  for (int i = 0; i < 3; ++i) {
    write(names[i]);
    frame();
    echo(GetParam().entries[static_cast<std::size_t>(i)]);
    model.newLine();
  }
  for (const std::string& line : GetParam().results) {
    write(line);
    model.newLine();
  }
  frame();
  expectEmulatorShowsModel();
  EXPECT_EQ(emulator.row(1, 6),
            U"a = " + std::u32string(1, static_cast<char32_t>(GetParam().entries[0][0])) + U" ");
  EXPECT_EQ(emulator.cursor().row, 4 + static_cast<int>(GetParam().results.size()));
  EXPECT_EQ(emulator.cursor().column, 1);
}

INSTANTIATE_TEST_SUITE_P(WorkedDialogues, Dialogues, ::testing::ValuesIn(dialogues),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DisplayOnEmulator, TheNoRootMessageShowsInCyrillic) {
  write(noRootMessage);
  frame();
  EXPECT_EQ(emulator.row(1, 31), U"Нет корней, т.к. D меньше нуля ");
  expectEmulatorShowsModel();
}

TEST_F(DisplayOnEmulator, AGlyphDrawnTwoCellsWideShiftsNothingAfterIt) {
  drawsNonAsciiWide = true;
  write(noRootMessage);
  model.newLine();
  write("\xDA\xC4\xC4\xBF x");  // a box's top, then ASCII after a gap
  frame();
  echo("\xAD\xA5\xE2 y");
  EXPECT_EQ(emulator.row(1, 19), U"Нет корней, т.к. D ");
  // Every ASCII cell stands in its column, except where the right half of a
  // wide glyph before it covers it.
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const auto character = model.cell(row, column).character;
      if (character >= 0x80 || (column > 1 && model.cell(row, column - 1).character >= 0x80)) continue;
      EXPECT_EQ(emulator.at(row, column), static_cast<char32_t>(character))
          << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(emulator.cursor().column, model.cursor().column);
}

TEST_F(DisplayOnEmulator, AnEntryReachingTheLastColumnWrapsOnlyWithItsNextCharacter) {
  model.clearScreen();
  write(std::string(70, '-') + "c = ");
  frame();
  echo("123456");  // ends in column 80: the pending wrap, the cursor shown in column 80
  expectEmulatorShowsModel();
  EXPECT_EQ(emulator.cursor().column, 80);
  echo("78");
  expectEmulatorShowsModel();
  EXPECT_EQ(emulator.row(2, 3), U"78 ");
  // The last column of the Viewport's bottom row, written without a scroll.
  model.moveCursor({24, 75});
  echo("abcdef");
  expectEmulatorShowsModel();
}

TEST_F(DisplayOnEmulator, TheViewportScrollsWhileTheKeyLineStays) {
  model.clearScreen();
  model.setKeyLine(true);
  frame();
  // One line a frame, then three, then more than the Viewport holds at once.
  for (const int linesPerFrame : {1, 3, 30, 2}) {
    for (int frames = 0; frames < 12; ++frames) {
      for (int line = 0; line < linesPerFrame; ++line) {
        write("Redo from start " + std::to_string(frames) + "." + std::to_string(line));
        model.newLine();
      }
      write("? ");
      frame();
      expectEmulatorShowsModel();
    }
  }
  EXPECT_EQ(emulator.row(25, 11), U"1       2  ");
  EXPECT_EQ(emulator.at(25, 73), U'1');
  EXPECT_EQ(emulator.at(25, 74), U'0');
}

TEST_F(DisplayOnEmulator, ClearingAndTheKeyLineRedrawTheirRows) {
  for (int line = 0; line < 30; ++line) {
    write(std::string(static_cast<std::size_t>(line % 80), 'x'));
    model.newLine();
  }
  frame();
  for (const bool on : {true, false, true}) {
    model.setKeyLine(on);
    frame();
    expectEmulatorShowsModel();
  }
  model.clearScreen();
  frame();
  expectEmulatorShowsModel();
  model.setKeyLine(false);
  frame();
  expectEmulatorShowsModel();
  EXPECT_EQ(emulator.row(25, columns), std::u32string(columns, U' '));
}

// Every cell byte that writeChar stores, in the charset's glyphs: no C0
// control but ESC, and outside UTF-8 no C1 control byte either.
class Charsets : public DisplayOnEmulator, public ::testing::WithParamInterface<const char*> {
 protected:
  Charsets() : DisplayOnEmulator(GetParam()) {}
};

TEST_P(Charsets, NoCellByteReachesTheTerminalAsAControl) {
  const bool utf8Charset = std::string(GetParam()) == "UTF-8";
  std::string everyByte;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (!ScreenModel::isControl(static_cast<std::uint8_t>(byte))) everyByte += static_cast<char>(byte);
  }
  model.clearScreen();
  model.setKeyLine(true);
  write(everyByte);
  for (int line = 0; line < 30; ++line) model.newLine();  // scrolled into view
  write(everyByte);
  model.writeChar('\x1E');
  model.writeChar('\x1E');
  display.showCursor(true);
  const std::string bytes = frame() + written();
  display.hideCursor();
  display.restore();
  const std::string all = bytes + written();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto byte = static_cast<unsigned char>(all[i]);
    EXPECT_FALSE(byte < 0x20 && byte != 0x1B) << "C0 control " << int{byte} << " at " << i;
    EXPECT_FALSE(byte == 0x7F) << "DEL at " << i;
    if (!utf8Charset) {
      EXPECT_FALSE(byte >= 0x80 && byte < 0xA0) << "C1 control " << int{byte} << " at " << i;
    }
  }
  if (utf8Charset) expectEmulatorShowsModel();
}

INSTANTIATE_TEST_SUITE_P(Charsets, Charsets, ::testing::Values("UTF-8", "KOI8-R"), [](const auto& param) {
  return std::string(param.param == std::string("UTF-8") ? "Utf8" : "Koi8r");
});

class Koi8r : public DisplayOnEmulator {
 protected:
  Koi8r() : DisplayOnEmulator("KOI8-R") {}
};

TEST_F(Koi8r, TheNoRootMessageShowsInTheCharsetsLettersAndStandInsForTheRest) {
  if (!testing::iconvConverts("KOI8-R")) GTEST_SKIP() << testing::iconvLacks("KOI8-R");
  write(noRootMessage);
  const std::string bytes = frame();
  // "Нет корней, т.к. D меньше нуля" in KOI8-R, in one run: each letter one cell.
  EXPECT_NE(bytes.find("\xEE\xC5\xD4\x20\xCB\xCF\xD2\xCE\xC5\xCA\x2C\x20\xD4\x2E\xCB\x2E\x20\x44\x20\xCD\xC5"
                       "\xCE\xD8\xDB\xC5"
                       "\x20\xCE\xD5\xCC\xD1"),
            std::string::npos)
      << hex(bytes);
  EXPECT_EQ(display.glyphBytes(0xFF), " ");  // the no-break space, a C1 byte in KOI8-R
  EXPECT_EQ(display.glyphBytes(0xC5), "?");  // a box cross, which KOI8-R has only among its C1 bytes
  EXPECT_EQ(display.glyphBytes(0x01), "?");  // a picture it lacks
}

TEST_F(DisplayOnEmulator, CursorShapesAndVisibilityAndWhatRestoreLeaves) {
  model.clearScreen();
  write("a = ");
  frame();
  display.showCursor(false);
  written();
  EXPECT_TRUE(emulator.cursorVisible);
  EXPECT_EQ(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  display.showCursor(true);
  written();
  EXPECT_EQ(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);
  // Hiding waits for a frame that draws away from the cursor: an echo at the
  // cursor leaves it visible, a frame that moves and draws hides it.
  display.hideCursor();
  write("1");
  frame();
  EXPECT_TRUE(emulator.cursorVisible);
  display.hideCursor();
  model.newLine();
  write("b = ");
  model.moveCursor({1, 1});
  frame();
  EXPECT_FALSE(emulator.cursorVisible);

  // Scroll once so that the scroll region is in use, then end.
  for (int line = 0; line < 26; ++line) {
    write("line");
    model.newLine();
    frame();
  }
  emulator.feed("*Break*");  // written to the terminal from elsewhere
  display.forgetCursor();
  display.restore();
  written();
  EXPECT_EQ(emulator.cursor().row, model.cursor().row);
  EXPECT_EQ(emulator.cursor().column, model.cursor().column + 7);
  EXPECT_TRUE(emulator.cursorVisible);
  EXPECT_EQ(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);  // libvterm's default shape
  // Autowrap is on and the whole screen scrolls again: a line written from
  // the last row's start past its end takes the key line's row up with it.
  emulator.feed("\x1b[25H" + std::string(81, 'z'));
  EXPECT_EQ(emulator.at(24, 1), U'z');
  EXPECT_EQ(emulator.at(25, 1), U'z');
  EXPECT_EQ(emulator.at(22, 1), U'l');
}

TEST_F(DisplayOnEmulator, ACharacterTypedAtTheEndOfTheLineCostsFewBytes) {
  model.clearScreen();
  write("a = ");
  frame();
  model.writeChar('1');
  EXPECT_EQ(hex(frame()), hex("1"));  // the cursor is already there, and after it
  model.writeChar(0xAD);              // a Cyrillic letter: placed again after it, its width unsure
  const std::string bytes = frame();
  EXPECT_LE(bytes.size(), std::string("\xD0\xBD\x1B[1;7H").size()) << hex(bytes);
  expectEmulatorShowsModel();
}

}  // namespace
}  // namespace qroot::platform
