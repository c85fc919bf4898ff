// The line editor shown on the screen model: what the rows hold and where the
// cursor stands after the keys, wrapping and scrolling included.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/ScreenEntryDisplay.h"
#include "tests/support/consoleFakes.h"

namespace qroot::console {
namespace {

// Keys typed one at a time: none is waiting when the editor looks.
class TypedKeys final : public KeySource {
 public:
  explicit TypedKeys(const std::string& bytes) {
    for (const char b : bytes) keys_.push_back(keyForByte(static_cast<std::uint8_t>(b)));
  }
  void add(Key key) { keys_.push_back(key); }
  Key nextKey() override {
    if (keys_.empty()) return {KeyAction::Enter, 13};
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool keyWaiting() override { return false; }
  bool isKeyboard() const override { return true; }

 private:
  std::deque<Key> keys_;
};

// A paste: every key but the last finds more keys waiting.
class PastedKeys final : public KeySource {
 public:
  explicit PastedKeys(std::size_t count) : left_(count) {}
  Key nextKey() override {
    if (left_ == 0) return {KeyAction::Enter, 13};
    --left_;
    return {KeyAction::Character, '5'};
  }
  bool keyWaiting() override { return left_ > 0; }
  bool isKeyboard() const override { return true; }

 private:
  std::size_t left_;
};

// Counts the redisplays that reach the screen's display.
class CountingDisplay final : public EntryDisplay {
 public:
  explicit CountingDisplay(EntryDisplay& display) : display_(display) {}
  void beginEntry() override { display_.beginEntry(); }
  void redisplay(const EntryLine& line, std::size_t firstChanged, std::size_t oldLength) override {
    ++redisplays;
    display_.redisplay(line, firstChanged, oldLength);
  }
  void moveCursor(const EntryLine& line, std::size_t old) override { display_.moveCursor(line, old); }
  void showForKeyWait(bool insertMode) override { display_.showForKeyWait(insertMode); }
  void hideCursorWhileDrawing() override { display_.hideCursorWhileDrawing(); }
  void switchKeyLine() override { display_.switchKeyLine(); }
  int redisplays = 0;

 private:
  EntryDisplay& display_;
};

struct EditorOnScreen {
  ScreenModel screen{25, 80};
  CountingView view;
  ScreenEntryDisplay display{screen, view};
  FakeDevices devices;
  ConsoleOutput output{devices, OutputRouting::ScreenMode};

  std::string type(TypedKeys keys) { return readEntryLine(keys, display, output); }
  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= screen.columns(); ++c) text += static_cast<char>(screen.cell(r, c).character);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST(ScreenEntryDisplay, EditsShowOnTheRowWithTheCursorAtTheEditPlace) {
  struct Case {
    std::string keys;
    std::string shown;
    int cursorColumn;
  };
  const Case cases[] = {
      {"12345", "12345", 6},
      {"12345\x0b\x1c\x1c", "12345", 3},  // Home, Right, Right
      {"12345\x1d\x1d\x08", "1245", 3},   // Left, Left, Backspace
      {"12345\x0b\x12"
       "ab",
       "ab12345", 3},                   // Home, insert mode, ab
      {"12345\x1d\x1d\x05", "123", 4},  // Ctrl-E erases what followed
      {"12345\x1b"
       "9",
       "9", 2},                             // Esc blanks the line
      {"12 34 56\x02\x02", "12 34 56", 4},  // word left twice
      {"1\t2", "1       2", 10},            // Tab
  };
  for (const Case& c : cases) {
    EditorOnScreen e;
    e.screen.writeChar('>');
    e.type(TypedKeys(c.keys));
    EXPECT_EQ(e.row(1), ">" + c.shown) << "keys " << c.keys.size();
    EXPECT_EQ(e.screen.cursor(), (ConsoleCursor{1, 1 + c.cursorColumn})) << "keys " << c.keys.size();
  }
}

TEST(ScreenEntryDisplay, AnEntryAfterAPromptAtTheLastColumnBeginsOnTheNextRow) {
  EditorOnScreen e;
  e.screen.moveCursor({24, 1});
  for (int i = 0; i < 80; ++i) e.screen.writeChar('p');  // the prompt ends in the pending wrap
  e.type(TypedKeys("xy"));
  EXPECT_EQ(e.row(23), std::string(80, 'p'));  // the Viewport scrolled first
  EXPECT_EQ(e.row(24), "xy");
  EXPECT_EQ(e.screen.cursor(), (ConsoleCursor{24, 3}));
}

TEST(ScreenEntryDisplay, AnEntryFillingTheLastRowScrollsAndShowsTheCursorOnTheNewRow) {
  EditorOnScreen e;
  e.screen.moveCursor({24, 1});
  e.type(TypedKeys(std::string(80, 'z')));
  EXPECT_EQ(e.row(23), std::string(80, 'z'));
  EXPECT_EQ(e.row(24), "");
  EXPECT_EQ(e.screen.cursor(), (ConsoleCursor{24, 1}));
}

TEST(ScreenEntryDisplay, ALineAcrossTwoRowsIsEditedAcrossTheWrap) {
  EditorOnScreen e;
  e.screen.moveCursor({3, 1});
  TypedKeys keys(std::string(85, 'a'));
  keys.add({KeyAction::Home});
  keys.add({KeyAction::Delete});
  e.type(keys);
  EXPECT_EQ(e.row(3), std::string(80, 'a'));
  EXPECT_EQ(e.row(4), std::string(4, 'a'));
  EXPECT_EQ(e.screen.cursor(), (ConsoleCursor{3, 1}));
}

TEST(ScreenEntryDisplay, TheScreenIsShownBeforeEveryKeyWaitInTheShapeOfTheMode) {
  EditorOnScreen e;
  e.type(TypedKeys("ab\x12"));
  EXPECT_EQ(e.view.shows, 4);  // before a, b, Ctrl-R and the Enter
  EXPECT_TRUE(e.view.lastInsertMode);
}

TEST(ScreenEntryDisplay, APasteGoesInByGroupsOfSixteenWithOneRedisplayEach) {
  EditorOnScreen e;
  CountingDisplay counting(e.display);
  PastedKeys keys(100);
  EXPECT_EQ(readEntryLine(keys, counting, e.output), std::string(100, '5'));
  EXPECT_EQ(counting.redisplays, 7);  // six groups of 16 and the last 4
  EXPECT_EQ(e.row(1), std::string(80, '5'));
  EXPECT_EQ(e.row(2), std::string(20, '5'));
}

TEST(ScreenEntryDisplay, CtrlTSwitchesTheKeyLineAndLeavesTheEntry) {
  EditorOnScreen e;
  e.type(TypedKeys("1\x14"));
  EXPECT_TRUE(e.screen.keyLine());
  EXPECT_EQ(e.row(1), "1");
  EXPECT_EQ(e.screen.cursor(), (ConsoleCursor{1, 2}));
}

}  // namespace
}  // namespace qroot::console
