// The display on a real terminal emulator, under several terminfo entries and
// entries with capabilities taken away: what it writes is fed to libvterm,
// whose cells and cursor must then be the screen model's, after the
// dialogues, wrapping, scrolling under a key line that stays, clearing, on a
// terminal smaller than the screen, and in UTF-8; the glyphs' bytes in ASCII
// and the 8-bit Cyrillic charsets; plus the cursor's shape and visibility, what
// restore and the signals' restore leave, and how few bytes an echoed
// character costs; the question for the cursor style that the terminal
// showed, and that style at the end. After every test, every control byte
// written must belong to a string of the entry (or be that question, where
// the entry's Ss is DECSCUSR's). A terminal that cannot address its cursor gets
// the plain presentation: lines, carriage returns and the bell only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

extern "C" {
#include <vterm.h>
}

#include "console/ScreenModel.h"
#include "platform/KeyDecoder.h"
#include "platform/TerminalCharset.h"
#include "platform/TerminalDisplay.h"
#include "platform/Terminfo.h"
#include "platform/cp866Glyphs.h"
#include "tests/support/cyrillicCharsets.h"
#include "tests/support/emulator.h"
#include "tests/support/iconvCharsets.h"
#include "tests/support/listedSequences.h"
#include "tests/support/pseudoTerminal.h"

namespace qroot::platform {
namespace {

using console::ScreenModel;
using testing::Emulator;
using testing::hex;
using enum Capability;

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

// A terminal the display is made for: an installed entry, some of whose
// capabilities may be taken away, or none at all (no usable entry).
struct TerminalKind {
  const char* label;
  const char* entry;  // nullptr: no usable entry
  std::vector<Capability> removed;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.label; }

const TerminalKind xterm{"Xterm256color", "xterm-256color", {}};

// The entries of the terminals in use, and xterm's with each fallback forced.
const TerminalKind addressingTerminals[] = {
    xterm,
    {"Screen", "screen", {}},
    {"Tmux256color", "tmux-256color", {}},
    {"Linux", "linux", {}},
    {"Vt100", "vt100", {}},
    {"XtermWithoutScrollRegion", "xterm-256color", {csr}},
    {"XtermWithoutColumnAddress", "xterm-256color", {hpa}},
    {"XtermWithoutCarriageReturn", "xterm-256color", {cr}},
    {"XtermWithoutEraseOrClear", "xterm-256color", {el, ed, clear}},
    {"XtermWithoutAutowrapSwitch", "xterm-256color", {rmam, smam}},
    {"XtermWithoutColours", "xterm-256color", {sgr0, op}},
};

const TerminalKind plainTerminals[] = {
    {"Dumb", "dumb", {}},
    {"NoUsableEntry", nullptr, {}},
    {"XtermWithoutCursorAddress", "xterm-256color", {cup}},
};

Terminfo terminfoFor(const TerminalKind& kind) {
  const std::optional<Terminfo> entry = kind.entry != nullptr ? Terminfo::named(kind.entry) : std::nullopt;
  return entry ? entry->without(kind.removed) : Terminfo::teletype();
}

std::string kindName(const ::testing::TestParamInfo<TerminalKind>& kind) { return kind.param.label; }

// A screen model, its display writing into a pipe, and the emulator reading it.
class DisplayOnEmulator : public ::testing::Test {
 protected:
  static constexpr int rows = 25, columns = 80;

  explicit DisplayOnEmulator(const TerminalKind& kind = xterm, const std::string& charset = "UTF-8")
      : kind_(kind),
        pipe_(makePipe()),
        terminfo_(terminfoFor(kind)),
        charset_(charset),
        display(pipe_[1], rows, columns, charset_, terminfo_),
        emulator(rows, columns, charset == "UTF-8") {}
  ~DisplayOnEmulator() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  void SetUp() override {
    if (kind_.entry != nullptr) QROOT_NEED_TERMINFO_ENTRY(kind_.entry);
  }
  // Every control byte written is part of a string the entry lists (with no
  // usable entry: carriage return, line feed and the bell).
  void TearDown() override {
    if (IsSkipped()) return;
    written();
    std::vector<std::string> listed{"\r", "\n", "\a"};
    if (kind_.entry != nullptr) {
      std::vector<std::string> removed;
      for (const Capability capability : kind_.removed) removed.emplace_back(capabilityName(capability));
      listed = testing::withCursorStyleQuestion(testing::listedSequences(kind_.entry, rows, columns, removed),
                                                terminfo_[Ss]);
    }
    EXPECT_EQ(testing::firstUnlistedControl(all_, listed), "") << kind_.label;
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
    all_ += bytes;
    return bytes;
  }
  std::string frame() {
    display.show(model);
    return written();
  }
  // What an end by a signal would write now (seen by no emulator).
  std::string signalEnd() const {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    display.end().writeTo(ends[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    ::close(ends[1]);
    return bytes;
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
  // What the line editor does for Backspace at the end of the line.
  void backspaceAtTheEnd() {
    const console::ConsoleCursor at = model.cursor();
    model.moveCursor({at.row, at.column - 1});
    model.writeChar(' ');
    model.moveCursor({at.row, at.column - 1});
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
      if (terminfo_.has(sgr0)) {
        EXPECT_EQ(coloured, 0) << "row " << row << ": not in the default colours from that column";
      }
    }
    const console::ConsoleCursor expected{model.cursor().row, std::min(model.cursor().column, columns)};
    EXPECT_EQ(emulator.cursor().row, expected.row);
    EXPECT_EQ(emulator.cursor().column, expected.column);
  }

  // The terminal scrolls and wraps over the whole screen: a write from the
  // last cell of the last row wraps and takes the screen up with it.
  void expectWholeScreenScrollingAndAutowrap() {
    const char32_t above = emulator.at(25, 1);
    emulator.feed("\x1b[25;80HAB");
    EXPECT_EQ(emulator.at(24, 80), U'A') << "the bottom row scrolled up with the whole screen";
    EXPECT_EQ(emulator.at(24, 1), above);
    EXPECT_EQ(emulator.at(25, 1), U'B') << "the write past the last column wrapped";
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

  TerminalKind kind_;
  std::vector<int> pipe_;
  Terminfo terminfo_;
  TerminalCharset charset_;
  bool drawsNonAsciiWide = false;
  ScreenModel model{rows, columns};
  TerminalDisplay display;
  Emulator emulator;
  std::string all_;  // everything written
};

class OnEveryTerminal : public DisplayOnEmulator, public ::testing::WithParamInterface<TerminalKind> {
 protected:
  OnEveryTerminal() : DisplayOnEmulator(GetParam()) {}
};

// The three dialogues, entries echoed key by key, over a terminal that showed
// something else before the clear.
struct Dialogue {
  const char* name;
  std::vector<std::string> entries;  // a, b, c
  std::vector<std::string> results;  // the lines after the entries
};

const std::string& noRootMessage = testing::cp866NoRootMessage;

const Dialogue dialogues[] = {
    {"TwoRoots",
     {"1", "3", "2"},
     {"", "D =  9   - 4 *  1  *  2  =  1 ", "x = (-3  +-  1 ) /  2 ", "x1 = -1 ", "x2 = -2 "}},
    {"OneRoot", {"1", "2", "1"}, {"", "D =  4   - 4 *  1  *  1  =  0 ", "", "x = -2  /  2 ", " x = -1 "}},
    {"NoRoots", {"1", "1", "1"}, {"", "D =  1   - 4 *  1  *  1  = -3 ", "", noRootMessage}},
};

class Dialogues : public DisplayOnEmulator,
                  public ::testing::WithParamInterface<std::tuple<Dialogue, TerminalKind>> {
 protected:
  Dialogues() : DisplayOnEmulator(std::get<1>(GetParam())) {}
  const Dialogue& dialogue() const { return std::get<0>(GetParam()); }

  // The dialogue as the Solver writes it, each entry echoed key by key.
  void run() {
    const char* names[] = {"a = ", "b = ", "c = "};
    for (int i = 0; i < 3; ++i) {
      write(names[i]);
      frame();
      echo(dialogue().entries[static_cast<std::size_t>(i)]);
      model.newLine();
    }
    for (const std::string& line : dialogue().results) {
      write(line);
      model.newLine();
    }
    frame();
  }
};

std::string dialogueName(const ::testing::TestParamInfo<std::tuple<Dialogue, TerminalKind>>& param) {
  return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).label;
}

TEST_P(Dialogues, ShowCellForCellWithTheCursorBelowTheLastLine) {
  emulator.feed("\x1b[31;44m\x1b[3;5Hleft over\x1b[25;70Hprompt$ ");  // in colour
  model.startAt({25, 9});
  model.clearScreen();
  frame();
  run();
  expectEmulatorShowsModel();
  EXPECT_EQ(emulator.row(1, 6),
            U"a = " + std::u32string(1, static_cast<char32_t>(dialogue().entries[0][0])) + U" ");
  EXPECT_EQ(emulator.cursor().row, 4 + static_cast<int>(dialogue().results.size()));
  EXPECT_EQ(emulator.cursor().column, 1);
}

INSTANTIATE_TEST_SUITE_P(WorkedDialogues, Dialogues,
                         ::testing::Combine(::testing::ValuesIn(dialogues),
                                            ::testing::ValuesIn(addressingTerminals)),
                         dialogueName);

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

TEST_P(OnEveryTerminal, AnEntryReachingTheLastColumnWrapsOnlyWithItsNextCharacter) {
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

TEST_P(OnEveryTerminal, TheViewportScrollsWhileTheKeyLineStays) {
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

TEST_P(OnEveryTerminal, ClearingAndTheKeyLineRedrawTheirRows) {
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

// The opening clear is the terminal's own (which a terminal with a scrollback
// keeps what it showed in), not a rewriting of every row; only an entry with
// neither clear nor ed has the rows erased one by one.
TEST_P(OnEveryTerminal, TheOpeningClearIsTheTerminalsOwn) {
  for (int row = 1; row <= rows; ++row) emulator.feed("\x1b[" + std::to_string(row) + "Hthe user's row");
  model.clearScreen();
  write("a = ");
  const std::string bytes = frame();
  expectEmulatorShowsModel();
  const std::string erase = terminfo_[el];
  std::size_t erases = 0;
  for (std::size_t at = bytes.find(erase); !erase.empty() && at != std::string::npos;
       at = bytes.find(erase, at + 1))
    ++erases;
  if (terminfo_.has(clear)) {
    EXPECT_NE(bytes.find(terminfo_[clear]), std::string::npos) << hex(bytes);
    EXPECT_EQ(erases, 0u) << hex(bytes);
  } else if (terminfo_.has(ed)) {
    EXPECT_NE(bytes.find(terminfo_.cursorAddress(1, 1) + terminfo_[ed]), std::string::npos) << hex(bytes);
  }
  // The next frames draw only what changed.
  write("1");
  EXPECT_EQ(frame(), charset_.glyphBytes('1'));
}

TEST_P(OnEveryTerminal, ACharacterTypedAtTheEndOfTheLineCostsOneByte) {
  model.clearScreen();
  write("a = ");
  frame();
  display.showCursor(false);
  written();
  for (const char c : std::string("12345")) {
    model.writeChar(static_cast<std::uint8_t>(c));
    display.hideCursorWhileDrawing();
    EXPECT_EQ(hex(frame()), hex(std::string(1, c)));  // the cursor is already there, and after it
    display.showCursor(false);
    EXPECT_EQ(written(), "");
  }
  // Across the wrap the cursor stays visible: it goes on along the echo.
  write(std::string(columns - 9, '6'));
  frame();
  display.showCursor(false);
  written();
  model.writeChar('7');
  display.hideCursorWhileDrawing();
  const std::string wrap = frame();
  EXPECT_EQ(wrap.back(), '7') << hex(wrap);
  EXPECT_TRUE(terminfo_[civis].empty() || wrap.find(terminfo_[civis]) == std::string::npos) << hex(wrap);
  EXPECT_TRUE(emulator.cursorVisible);
  EXPECT_EQ(emulator.cursor(), (console::ConsoleCursor{2, 2}));
  model.moveCursor({1, 10});
  frame();
  model.writeChar(0xAD);  // a Cyrillic letter: placed again after it, its width unsure
  const std::string bytes = frame();
  EXPECT_TRUE(bytes == "\xD0\xBD" + terminfo_.columnAddress(11) ||
              bytes == "\xD0\xBD" + terminfo_.cursorAddress(1, 11))
      << hex(bytes);
  expectEmulatorShowsModel();
}

// The end, and what a signal writes: whole-screen scrolling, autowrap, the
// cursor visible where it stood, in the terminal's own style.
TEST_P(OnEveryTerminal, RestoreAndTheSignalsRestoreLeaveTheTerminalAsFound) {
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "the signals' restore" : "restore");
    model.clearScreen();
    for (int line = 0; line < 30; ++line) {  // scrolled: the scroll region is in use
      write("line");
      model.newLine();
      frame();
    }
    write("a = 1");
    frame();
    display.showCursor(true);
    display.hideCursorNow();
    written();
    if (bySignal) {
      display.end().writeTo(pipe_[1]);
    } else {
      display.restore();
    }
    const std::string bytes = written();
    EXPECT_TRUE(emulator.cursorVisible);
    if (terminfo_.has(Se)) {
      EXPECT_NE(bytes.find(terminfo_[Se]), std::string::npos) << hex(bytes);
    }
    EXPECT_EQ(emulator.cursor(), model.cursor());
    expectWholeScreenScrollingAndAutowrap();
    display.forgetEverything();  // the probe wrote over the screen
  }
}

// For the same screen, an end by a signal writes what the normal end writes,
// byte for byte, and either leaves the key line's row blank, the cursor
// visible at the console cursor, and the whole screen scrolling.
struct EndScreen {
  const char* name;
  void (*make)(ScreenModel& model, TerminalDisplay& display, const std::function<void()>& frame);
};

void PrintTo(const EndScreen& screen, std::ostream* out) { *out << screen.name; }

void writeText(ScreenModel& model, const std::string& text) {
  for (const char c : text) model.writeChar(static_cast<std::uint8_t>(c));
}

const EndScreen endScreens[] = {
    {"AnEntry",
     [](ScreenModel& model, TerminalDisplay& display, const std::function<void()>& frame) {
       writeText(model, "a = 12");
       frame();
       display.showCursor(false);
     }},
    {"TheKeyLineOn",
     [](ScreenModel& model, TerminalDisplay& display, const std::function<void()>& frame) {
       model.setKeyLine(true);
       writeText(model, "a = 12");
       frame();
       display.showCursor(false);
     }},
    {"TheKeyLineOnScrolledInInsertMode",
     [](ScreenModel& model, TerminalDisplay& display, const std::function<void()>& frame) {
       model.setKeyLine(true);
       for (int line = 0; line < 30; ++line) {
         writeText(model, "x");
         model.newLine();
         frame();
       }
       writeText(model, "a = 12");
       frame();
       display.showCursor(true);
     }},
    {"AReportedCursorStyleAfterTheErrorEnd",
     [](ScreenModel& model, TerminalDisplay& display, const std::function<void()>& frame) {
       display.cursorStyleAnswered(6);
       model.setKeyLine(true);
       writeText(model, "a = 0");
       frame();
       display.showCursor(false);
       model.newLine();
       writeText(model, "Hit any key to return to system");
       frame();
       display.hideCursorNow();
     }},
    {"AKeyLineDrawnAfterAPendingWrap",
     [](ScreenModel& model, TerminalDisplay& display, const std::function<void()>& frame) {
       writeText(model, "a = " + std::string(76, '1'));
       frame();
       display.showCursor(false);
       model.setKeyLine(true);
       display.hideCursorWhileDrawing();
       frame();
     }},
    {"NothingDrawnYet", [](ScreenModel&, TerminalDisplay&, const std::function<void()>&) {}},
};

const TerminalKind endTerminals[] = {
    xterm,
    {"Screen", "screen", {}},
    {"Linux", "linux", {}},
    {"Vt100", "vt100", {}},
    {"XtermWithoutSaveCursor", "xterm-256color", {sc, rc}},
    {"XtermWithoutErase", "xterm-256color", {el, ed, clear}},
};

class Ends : public DisplayOnEmulator,
             public ::testing::WithParamInterface<std::tuple<EndScreen, TerminalKind>> {
 protected:
  Ends() : DisplayOnEmulator(std::get<1>(GetParam())) {}
};

TEST_P(Ends, ASignalsEndIsTheNormalEnd) {
  model.clearScreen();
  std::get<0>(GetParam()).make(model, display, [&] { frame(); });
  written();
  const std::string bySignal = signalEnd();
  display.restore();
  const std::string normal = written();
  EXPECT_EQ(hex(bySignal), hex(normal));
  EXPECT_TRUE(emulator.cursorVisible);
  EXPECT_EQ(emulator.row(rows, columns), std::u32string(columns, U' ')) << "the key line's row";
  EXPECT_EQ(emulator.cursor().row, model.cursor().row);
  EXPECT_EQ(emulator.cursor().column, std::min(model.cursor().column, columns));
  expectWholeScreenScrollingAndAutowrap();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Ends, ::testing::Combine(::testing::ValuesIn(endScreens), ::testing::ValuesIn(endTerminals)),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).label;
    });

// A resize leaves the terminal's modes as they were: the end still undoes
// all that the display changed, the cursor's style among them.
TEST_P(OnEveryTerminal, AResizeKeepsWhatTheEndPutsBack) {
  model.clearScreen();
  write("a = 1");
  frame();
  display.showCursor(false);
  display.hideCursorNow();  // the error end's key wait
  written();
  const std::string before = signalEnd();
  display.resize(30, 90);
  emulator.resize(30, 90);
  frame();
  display.hideCursorNow();
  written();
  EXPECT_EQ(hex(signalEnd()), hex(before));
  display.restore();
  written();
  EXPECT_TRUE(emulator.cursorVisible);
  if (terminfo_.has(Ss)) {
    EXPECT_NE(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE) << "the key wait's shape stayed";
  }
}

// The terminal's height changed after the last frame (a resize just before
// the end, or while the program was stopped): the end asks it again, resets
// the scroll region for it, and leaves the rows alone, which may have moved.
TEST(TheEndAtAnotherHeight, ResetsTheScrollRegionForTheHeightAtThatMoment) {
  QROOT_NEED_TERMINFO_ENTRY("xterm-256color");
  const Terminfo terminfo = *Terminfo::named("xterm-256color");
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "by a signal" : "the normal end");
    testing::PseudoTerminal pty(25, 80);
    ASSERT_TRUE(pty.opened());
    ScreenModel model{25, 80};
    const TerminalCharset utf8("UTF-8");
    TerminalDisplay display(pty.slave(), 25, 80, utf8, terminfo);
    Emulator emulator(25, 80, true);
    model.setKeyLine(true);
    for (int line = 0; line < 30; ++line) {  // scrolled: the scroll region is in use
      for (const char c : std::string("line")) model.writeChar(static_cast<std::uint8_t>(c));
      model.newLine();
      display.show(model);
    }
    display.showCursor(false);
    emulator.feed(pty.written());
    ASSERT_TRUE(pty.resize(40, 80));
    emulator.resize(40, 80);
    if (bySignal) {
      display.end().writeTo(pty.slave());
    } else {
      display.restore();
    }
    const std::string end = pty.written();
    EXPECT_NE(end.find(terminfo.scrollRegion(1, 40)), std::string::npos) << hex(end);
    EXPECT_EQ(end.find(terminfo.cursorAddress(25, 1)), std::string::npos) << hex(end);
    emulator.feed(end);
    emulator.feed("\x1b[40;80HAB");
    EXPECT_EQ(emulator.at(39, 80), U'A') << "the bottom row scrolled up with the whole screen";
    EXPECT_EQ(emulator.at(40, 1), U'B');
  }
}

// The style that the terminal showed before the run (a steady bar, the
// user's) is asked with the opening frame and only then, where the entry's Ss
// is DECSCUSR's; libvterm answers, the key decoder reads the answer, and the
// end and the signals' restore put that style back. Elsewhere nothing is
// asked, and the end sends the entry's Se, if any, as without an answer.
TEST_P(OnEveryTerminal, TheCursorStyleIsAskedForAndPutBackAsTheTerminalShowedIt) {
  const std::string question = "\x1bP$q q\x1b\\";
  const bool asks = !testing::cursorStyleQuestionFor(terminfo_[Ss]).empty();
  EXPECT_EQ(display.canAskCursorStyle(), asks);
  emulator.feed("\x1b[6 q");
  display.askCursorStyle(true);
  model.clearScreen();
  write("a = ");
  EXPECT_EQ(frame().find(question) != std::string::npos, asks);
  const std::string answer = emulator.answers();
  EXPECT_EQ(hex(answer), hex(asks ? "\x1bP1$r6 q\x1b\\" : ""));
  KeyDecoder decoder;
  for (const char byte : answer) EXPECT_FALSE(decoder.feed(static_cast<std::uint8_t>(byte)).has_value());
  if (const auto found = decoder.takeCursorStyleAnswer()) display.cursorStyleAnswered(found->style);
  EXPECT_EQ(display.cursorStyleAwaited().has_value(), false);
  display.showCursor(true);
  display.forgetEverything();  // drawn anew, as after a continue: not asked again
  frame();
  display.showCursor(false);
  EXPECT_EQ(all_.find(question), all_.rfind(question));
  const std::string back = asks ? terminfo_.cursorStyle(6) : terminfo_[Se];
  if (!back.empty()) {
    EXPECT_NE(signalEnd().find(back), std::string::npos) << hex(signalEnd());
  }
  display.restore();
  const std::string end = written();
  if (!back.empty()) {
    EXPECT_NE(end.find(back), std::string::npos) << hex(end);
  }
  if (asks || !terminfo_.has(Ss)) {
    EXPECT_EQ(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_BAR_LEFT);
    EXPECT_FALSE(emulator.cursorBlink);
  }
}

// A terminal smaller than the screen shows the window of it that holds the
// cursor's cell in both directions: the rows up to the cursor's row and the
// columns up to the cursor's column, each from the first where they fit.
// Every cell of the terminal is the screen's cell that it stands for, and the
// cursor mark is on the edit place, also while an echo moves the window.
TEST_P(OnEveryTerminal, ASmallerTerminalShowsTheWindowThatHoldsTheCursorsCell) {
  constexpr int windowRows = 6, windowColumns = 20;
  // The terminal shows the screen from row `top`, column `left`.
  const auto expectWindow = [&](int top, int left) {
    for (int row = 1; row <= windowRows; ++row) {
      std::u32string expected;
      for (int column = 1; column <= windowColumns; ++column)
        expected += cp866Glyphs[model.cell(top + row - 1, left + column - 1).character];
      EXPECT_EQ(emulator.row(row, windowColumns), expected) << "row " << row;
    }
    const console::ConsoleCursor mark{model.cursor().row - top + 1,
                                      std::min(model.cursor().column, columns) - left + 1};
    EXPECT_EQ(emulator.cursor(), mark);
  };
  model.clearScreen();
  for (int line = 0; line < 8; ++line) {
    write("Redo from start " + std::to_string(line));
    model.newLine();
  }
  write("c = 12345678901234567890");  // row 9, the edit place in column 25
  frame();
  display.resize(windowRows, windowColumns);
  emulator.resize(windowRows, windowColumns);
  frame();
  {
    SCOPED_TRACE("the edit place past the terminal's last column");
    expectWindow(4, 6);
    EXPECT_EQ(emulator.at(emulator.cursor().row, emulator.cursor().column), U' ') << "the mark on a digit";
  }
  {
    SCOPED_TRACE("Home: the columns from the first again");
    model.moveCursor({9, 5});
    frame();
    expectWindow(4, 1);
  }
  {
    SCOPED_TRACE("an echo at the end of the line, the window following it");
    model.moveCursor({9, 25});
    frame();
    echo("abc");
    expectWindow(4, 9);
  }
  {
    SCOPED_TRACE("the pending wrap, in the screen's last column");
    write(std::string(80 - 27, 'x'));
    frame();
    expectWindow(4, 61);
  }
  {
    SCOPED_TRACE("a row above the window, at its start");
    model.moveCursor({2, 1});
    frame();
    expectWindow(1, 1);
  }
  display.resize(rows, columns);
  emulator.resize(rows, columns);
  model.moveCursor({9, 25});
  frame();
  expectEmulatorShowsModel();
}

INSTANTIATE_TEST_SUITE_P(Terminals, OnEveryTerminal, ::testing::ValuesIn(addressingTerminals), kindName);

// The cursor's two shapes: Ss where the entry has it (and Se to end with),
// else cvvis for insert mode and cnorm for overwrite; without civis and cnorm
// it is never hidden.
struct CursorCase {
  TerminalKind kind;
  Capability overwrite, insert;     // what shows each shape (cnorm twice: no shapes)
  int overwriteStyle, insertStyle;  // for Ss
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.kind.label; }

class CursorShapes : public DisplayOnEmulator, public ::testing::WithParamInterface<CursorCase> {
 protected:
  CursorShapes() : DisplayOnEmulator(GetParam().kind) {}
  std::string shows(Capability capability, int style) const {
    return capability == Ss ? terminfo_.cursorStyle(style) : terminfo_[capability];
  }
};

TEST_P(CursorShapes, ByTheEntrysOwnSequences) {
  const CursorCase& c = GetParam();
  model.clearScreen();
  write("a = ");
  frame();
  display.showCursor(false);
  const std::string overwrite = written();
  display.showCursor(true);
  const std::string insert = written();
  display.showCursor(false);
  const std::string back = written();
  EXPECT_NE(overwrite.find(shows(c.overwrite, c.overwriteStyle)), std::string::npos) << hex(overwrite);
  if (shows(c.insert, c.insertStyle) == shows(c.overwrite, c.overwriteStyle)) {
    EXPECT_EQ(insert, "") << "no shape of its own for insert mode: " << hex(insert);
  } else {
    EXPECT_EQ(hex(insert), hex(shows(c.insert, c.insertStyle)));
    EXPECT_EQ(hex(back), hex(shows(c.overwrite, c.overwriteStyle)));
  }
  if (c.overwrite == Ss) {
    EXPECT_EQ(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
  // Hiding waits for a frame whose cursor jumps and then draws: an echo at
  // the cursor leaves it visible; so does a terminal that cannot show it again.
  display.hideCursorWhileDrawing();
  write("1");
  frame();
  EXPECT_TRUE(emulator.cursorVisible);
  display.hideCursorWhileDrawing();
  model.moveCursor({3, 1});
  write("b = ");
  frame();
  EXPECT_EQ(emulator.cursorVisible, !terminfo_.has(civis));
  display.hideCursorNow();
  written();
  EXPECT_EQ(emulator.cursorVisible, !terminfo_.has(civis));
  display.restore();
  written();
  EXPECT_TRUE(emulator.cursorVisible);
}

// Drawn anew after a stop and a continue, the cursor is as the last key wait
// left it: its mark in that wait's shape, or hidden once the wait was over.
TEST_P(CursorShapes, ARedrawShowsTheCursorAsTheLastKeyWaitLeftIt) {
  const CursorCase& c = GetParam();
  model.clearScreen();
  write("a = ");
  frame();
  const auto stopAndContinue = [&] {
    display.restore();  // the stop puts the terminal back
    written();
    display.forgetEverything();
    display.redraw(model);
    written();
  };
  display.showCursor(false);
  written();
  stopAndContinue();
  EXPECT_TRUE(emulator.cursorVisible);
  if (c.overwrite == Ss) {
    EXPECT_EQ(emulator.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
  display.hideCursorNow();  // the entry is over
  written();
  stopAndContinue();
  EXPECT_EQ(emulator.cursorVisible, !terminfo_.has(civis));
}

const CursorCase cursorCases[] = {
    {xterm, Ss, Ss, 3, 1},
    {{"Linux", "linux", {}}, cnorm, cvvis, 0, 0},
    {{"Screen", "screen", {}}, cnorm, cvvis, 0, 0},
    {{"XtermWithoutCursorStyle", "xterm-256color", {Ss}}, cnorm, cvvis, 0, 0},
    {{"XtermWithoutAnyShape", "xterm-256color", {Ss, cvvis}}, cnorm, cnorm, 0, 0},
    {{"XtermWithoutHiding", "xterm-256color", {civis}}, Ss, Ss, 3, 1},
};

INSTANTIATE_TEST_SUITE_P(Terminals, CursorShapes, ::testing::ValuesIn(cursorCases),
                         [](const auto& param) { return std::string(param.param.kind.label); });

// Every cell byte that writeChar stores, in the charset's glyphs: no byte that
// the charset holds as a C1 control either (the C0 controls are the entry's,
// checked after every test).
class Charsets : public DisplayOnEmulator, public ::testing::WithParamInterface<const char*> {
 protected:
  Charsets() : DisplayOnEmulator(xterm, GetParam()) {}
};

TEST_P(Charsets, NoCellByteReachesTheTerminalAsAControl) {
  const std::string charset = GetParam();
  const bool c1Controls = charset == "ISO-8859-5";
  if (charset != "UTF-8" && charset != "ANSI_X3.4-1968" && !testing::iconvConverts(charset))
    GTEST_SKIP() << testing::iconvLacks(charset);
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
  frame();
  display.hideCursorWhileDrawing();
  display.restore();
  written();
  model.setKeyLine(false);  // the end blanks its row
  for (std::size_t i = 0; i < all_.size() && c1Controls; ++i) {
    const auto byte = static_cast<unsigned char>(all_[i]);
    EXPECT_FALSE(byte >= 0x80 && byte < 0xA0) << "C1 control " << int{byte} << " at " << i;
  }
  if (charset == "UTF-8") expectEmulatorShowsModel();
}

INSTANTIATE_TEST_SUITE_P(Charsets, Charsets,
                         ::testing::Values("UTF-8", "KOI8-R", "ISO-8859-5", "ANSI_X3.4-1968"),
                         [](const auto& param) {
                           const std::string charset = param.param;
                           return std::string(charset == "UTF-8"        ? "Utf8"
                                              : charset == "KOI8-R"     ? "Koi8r"
                                              : charset == "ISO-8859-5" ? "Iso88595"
                                                                        : "Ascii");
                         });

// A glyph as a charset that iconv knows spells it, where it has it: one
// character, for which the terminal sends no control. The stand-ins are a
// blank for the no-break space and "?" for the rest.
std::string glyphIn(iconv_t convert, char32_t glyph, bool c1Controls) {
  const auto code = static_cast<std::uint32_t>(glyph);
  char in[4] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8 & 0xFF),
                static_cast<char>(code >> 16 & 0xFF), static_cast<char>(code >> 24)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  const bool converted =
      iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  std::string bytes(out, static_cast<std::size_t>(outPointer - out));
  const bool control = std::any_of(bytes.begin(), bytes.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || (c1Controls && byte >= 0x80 && byte < 0xA0);
  });
  if (converted && !bytes.empty() && !control) return bytes;
  return glyph == 0xA0 ? " " : "?";
}

// The C locale's ASCII goes without iconv; its glyphs are those iconv's ASCII
// gives, with the stand-ins where it has none.
class Ascii : public DisplayOnEmulator {
 protected:
  Ascii() : DisplayOnEmulator(xterm, "ANSI_X3.4-1968") {}
};

TEST_F(Ascii, TheGlyphsAreIconvsAscii) {
  iconv_t convert = iconv_open("ANSI_X3.4-1968", "UTF-32LE");
  if (convert == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << testing::iconvLacks("ANSI_X3.4-1968");
  for (unsigned byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(charset_.glyphBytes(static_cast<std::uint8_t>(byte)),
              glyphIn(convert, cp866Glyphs[byte], false))
        << "byte " << byte;
  }
  iconv_close(convert);
}

// The 8-bit Cyrillic charsets: the no-root message in the charset's letters,
// one run of single cells, and the glyph row (every cell byte the screen
// shows, rows of them drawn as runs) in the charset's bytes, with the bytes
// 0x80 to 0x9F sent where they are characters and never where they are C1
// controls.
class CyrillicCharsets : public DisplayOnEmulator,
                         public ::testing::WithParamInterface<testing::CyrillicCharset> {
 protected:
  CyrillicCharsets() : DisplayOnEmulator(xterm, GetParam().name) {}
  void SetUp() override {
    DisplayOnEmulator::SetUp();
    if (!testing::iconvConverts(GetParam().name)) GTEST_SKIP() << testing::iconvLacks(GetParam().name);
  }
};

TEST_P(CyrillicCharsets, TheNoRootMessageShowsInTheCharsetsLetters) {
  write(noRootMessage);
  const std::string bytes = frame();
  EXPECT_NE(bytes.find(GetParam().noRootMessage), std::string::npos) << hex(bytes);
}

TEST_P(CyrillicCharsets, TheGlyphRowIsTheCharsetsOwnBytesWithoutItsControls) {
  iconv_t convert = iconv_open(GetParam().name, "UTF-32LE");
  ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
  std::string glyphRow;  // the cell bytes that show as glyphs, 0 to 255
  std::vector<std::string> expected(256);
  for (unsigned byte = 0; byte < 256; ++byte) {
    expected[byte] = glyphIn(convert, cp866Glyphs[byte], GetParam().c1Controls);
    EXPECT_EQ(hex(charset_.glyphBytes(static_cast<std::uint8_t>(byte))), hex(expected[byte]))
        << "byte " << byte;
    if (!ScreenModel::isControl(static_cast<std::uint8_t>(byte))) glyphRow += static_cast<char>(byte);
  }
  iconv_close(convert);
  model.clearScreen();
  write(glyphRow);
  const std::string bytes = frame();
  for (std::size_t from = 0; from + columns <= glyphRow.size(); from += columns) {
    std::string run;
    for (std::size_t i = from; i < from + columns; ++i)
      run += expected[static_cast<unsigned char>(glyphRow[i])];
    EXPECT_NE(bytes.find(run), std::string::npos) << "the row from cell byte " << int{glyphRow[from]} << "\n"
                                                  << hex(run) << "\n in " << hex(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, CyrillicCharsets, ::testing::ValuesIn(testing::cyrillicCharsets),
                         [](const auto& param) { return std::string(param.param.label); });

// KOI8-R's box drawing and no-break space stand where ISO 8859 has its C1
// controls: there they are sent; ISO-8859-5 has the no-break space elsewhere
// and no box drawing.
TEST(TerminalCharset, KoiSendsItsBoxDrawingAndNoBreakSpaceAndStandInsForWhatItLacks) {
  for (const char* charset : {"KOI8-R", "ISO-8859-5"}) {
    if (!testing::iconvConverts(charset)) GTEST_SKIP() << testing::iconvLacks(charset);
  }
  const TerminalCharset koi8("KOI8-R");
  const TerminalCharset latin("ISO-8859-5");
  EXPECT_EQ(koi8.glyphBytes(0xFF), "\x9A");  // the no-break space, among KOI8-R's signs at 0x80 to 0x9F
  EXPECT_EQ(koi8.glyphBytes(0xC5), "\x8A");  // a box cross
  EXPECT_EQ(koi8.glyphBytes(0x01), "?");     // a picture it lacks
  EXPECT_EQ(latin.glyphBytes(0xFF), "\xA0");
  EXPECT_EQ(latin.glyphBytes(0xC5), "?");
}

// The plain presentation, read by the emulator as a teletype would show it.
class PlainPresentation : public DisplayOnEmulator, public ::testing::WithParamInterface<TerminalKind> {
 protected:
  PlainPresentation() : DisplayOnEmulator(GetParam()) {}
  void SetUp() override {
    DisplayOnEmulator::SetUp();
    ASSERT_FALSE(display.addressesCells());
  }
  // The emulator's row, its trailing blanks dropped.
  std::string shownRow(int row) {
    const std::u32string shown = emulator.row(row, columns);
    std::string text = utf8(shown);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

TEST_P(PlainPresentation, TheWorkedDialoguesAreLinesWithTheirTextsAndNumbers) {
  for (const Dialogue& d : dialogues) {
    SCOPED_TRACE(d.name);
    model.clearScreen();
    const std::size_t from = all_.size();
    const char* names[] = {"a = ", "b = ", "c = "};
    std::string expected;
    for (int i = 0; i < 3; ++i) {
      write(names[i]);
      frame();
      echo(d.entries[static_cast<std::size_t>(i)]);
      model.newLine();
      expected += names[i] + d.entries[static_cast<std::size_t>(i)] + "\r\n";
    }
    for (const std::string& line : d.results) {
      write(line);
      model.newLine();
      for (const char c : line.substr(0, line.find_last_not_of(' ') + 1))
        expected += charset_.glyphBytes(static_cast<std::uint8_t>(c));
      expected += "\r\n";
    }
    frame();
    EXPECT_EQ(hex(all_.substr(from)), hex(expected));
  }
}

TEST_P(PlainPresentation, AnEditWritesTheLineAgainAfterACarriageReturn) {
  model.clearScreen();
  write("a = ");
  frame();
  echo("123");
  backspaceAtTheEnd();
  const std::string bytes = frame();
  EXPECT_EQ(bytes, "\ra = 12 \ra = 12");
  EXPECT_EQ(shownRow(1), "a = 12");
  EXPECT_EQ(emulator.cursor(), (console::ConsoleCursor{1, 7}));
  model.moveCursor({1, 6});  // Left
  frame();
  EXPECT_EQ(emulator.cursor(), (console::ConsoleCursor{1, 6}));
  echo("9");  // overwrites the 2
  EXPECT_EQ(shownRow(1), "a = 19");
  EXPECT_EQ(emulator.cursor(), (console::ConsoleCursor{1, 7}));
  echo("45");  // and the line grows at its end
  EXPECT_EQ(shownRow(1), "a = 1945");
}

TEST_P(PlainPresentation, ALongEntryWrapsWithoutAnEmptyRowAndGoingBackWritesTheRowAgain) {
  model.clearScreen();
  write("a = ");
  frame();
  echo(std::string(76, '1'));  // the pending wrap after the last column
  echo("2345");
  EXPECT_EQ(shownRow(1), "a = " + std::string(76, '1'));
  EXPECT_EQ(shownRow(2), "2345");
  EXPECT_EQ(emulator.cursor(), (console::ConsoleCursor{2, 5}));
  model.moveCursor({1, 80});  // back across the wrap: the first row again, on a line of its own
  frame();
  EXPECT_EQ(shownRow(3), "a = " + std::string(76, '1'));
  EXPECT_EQ(emulator.cursor(), (console::ConsoleCursor{3, 80}));
}

TEST_P(PlainPresentation, EveryLineThatScrollsTheViewportReachesTheTerminal) {
  model.clearScreen();
  std::string expected;
  for (int line = 0; line < 60; ++line) {
    const std::string text = "Redo from start " + std::to_string(line);
    write(text);
    model.newLine();
    expected += text + "\r\n";
    if (line % 7 == 0) frame();  // lines a frame, up to more than the Viewport holds
  }
  model.setKeyLine(true);  // below the Viewport: not shown
  write("? ");
  expected += "? ";
  frame();
  EXPECT_EQ(all_, expected);
}

TEST_P(PlainPresentation, TheBellIsTheTerminalsAndNothingElseIsSent) {
  EXPECT_FALSE(display.canAskCursorStyle());
  display.askCursorStyle(true);  // asks nothing
  model.clearScreen();
  write("a = ");
  display.showCursor(true);
  display.ringBell(model);
  display.hideCursorNow();
  display.restore();
  EXPECT_EQ(written(), "a = \a");
}

INSTANTIATE_TEST_SUITE_P(Terminals, PlainPresentation, ::testing::ValuesIn(plainTerminals), kindName);

}  // namespace
}  // namespace qroot::platform
