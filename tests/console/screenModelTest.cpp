// The screen model: writing, the pending wrap, line ends and scrolling of the
// Viewport, the control codes, clearing and the function-key line.
#include <gtest/gtest.h>

#include <string>

#include "console/ScreenModel.h"

namespace qroot::console {
namespace {

std::string rowText(const ScreenModel& s, int row) {
  std::string text;
  for (int c = 1; c <= s.columns(); ++c) text += static_cast<char>(s.cell(row, c).character);
  return text;
}

void write(ScreenModel& s, const std::string& bytes) {
  for (const char b : bytes) s.writeChar(static_cast<std::uint8_t>(b));
}

const ConsoleCursor home{1, 1};

TEST(ScreenModel, PendingWrapHoldsTheCursorPastTheLastColumnUntilTheNextCharacter) {
  ScreenModel s(25, 80);
  write(s, std::string(80, 'x'));
  EXPECT_EQ(s.cursor(), (ConsoleCursor{1, 81}));
  s.newLine();  // a line end in the pending wrap advances one row, not two
  EXPECT_EQ(s.cursor(), (ConsoleCursor{2, 1}));
  write(s, std::string(80, 'y') + "z");  // a character in the pending wrap goes to the next row
  EXPECT_EQ(s.cell(3, 1).character, 'z');
  EXPECT_EQ(s.cursor(), (ConsoleCursor{3, 2}));
}

TEST(ScreenModel, ALineEndOnTheViewportsLastRowScrollsItWhileRowRStays) {
  ScreenModel s(25, 80);
  s.setKeyLine(true);
  for (int row = 1; row <= 24; ++row) {
    write(s, std::to_string(row));
    if (row < 24) s.newLine();
  }
  s.newLine();
  EXPECT_EQ(s.cursor(), (ConsoleCursor{24, 1}));
  EXPECT_EQ(rowText(s, 1).substr(0, 2), "2 ");
  EXPECT_EQ(rowText(s, 23).substr(0, 2), "24");
  EXPECT_EQ(rowText(s, 24), std::string(80, ' '));
  EXPECT_EQ(rowText(s, 25).substr(0, 2), "1 ");  // the key line did not move
  EXPECT_EQ(s.scrollsPending(), 1);
}

TEST(ScreenModel, ClearScreenBlanksEveryRowAndPutsTheCursorHome) {
  ScreenModel s(25, 80);
  write(s, "abc\r\ndef");
  s.clearScreen();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(s.cell(row, column), (Cell{' ', 7}));
  }
  EXPECT_EQ(s.cursor(), home);
}

TEST(ScreenModel, KeyLineShowsTheKeyNumbersInSlotsOfEightAndLeavesTheCursor) {
  ScreenModel s(25, 80);
  write(s, "ab");
  s.setKeyLine(true);
  std::string expected(80, ' ');
  for (int key = 1; key <= 9; ++key)
    expected[static_cast<std::size_t>(key - 1) * 8] = static_cast<char>('0' + key);
  expected.replace(72, 2, "10");
  EXPECT_EQ(rowText(s, 25), expected);
  EXPECT_EQ(s.cursor(), (ConsoleCursor{1, 3}));
  s.setKeyLine(false);
  EXPECT_EQ(rowText(s, 25), std::string(80, ' '));
  EXPECT_EQ(s.cursor(), (ConsoleCursor{1, 3}));
}

TEST(ScreenModel, ControlCodesMoveTheCursorAndStoreNothing) {
  struct Case {
    ConsoleCursor from;
    std::uint8_t code;
    ConsoleCursor to;
  };
  const Case cases[] = {
      {{5, 3}, 9, {5, 9}},       // TAB: blanks up to the next column 8k + 1
      {{5, 9}, 9, {5, 17}},      // at least one blank
      {{5, 79}, 9, {5, 81}},     // into the pending wrap
      {{5, 3}, 11, {1, 1}},      // VT: the Viewport's first row
      {{5, 80}, 28, {6, 1}},     // right from the last column to the next row
      {{24, 80}, 28, {24, 80}},  // but not below the Viewport, and never a scroll
      {{5, 1}, 29, {4, 80}},     // left from column 1 to the row above
      {{1, 1}, 29, {1, 1}},      // but not above the Viewport
      {{1, 4}, 30, {1, 4}},      // up, not above row 1
      {{24, 4}, 31, {24, 4}},    // down, not below the Viewport
      {{5, 4}, 7, {5, 4}},       // the bell does not move the cursor
  };
  for (const Case& c : cases) {
    ScreenModel s(25, 80);
    s.moveCursor(c.from);
    s.writeChar(c.code);
    EXPECT_EQ(s.cursor(), c.to) << "code " << int(c.code) << " from " << c.from.row << "," << c.from.column;
    EXPECT_EQ(s.scrollsPending(), 0);
  }
}

TEST(ScreenModel, AStartOnTheLastRowScrollsOnceBeforeTheFirstOutput) {
  ScreenModel s(25, 80);
  s.startAt({25, 7});
  EXPECT_EQ(s.cursor(), (ConsoleCursor{24, 7}));
  EXPECT_EQ(s.scrollsPending(), 0);
  s.writeChar('x');
  EXPECT_EQ(s.scrollsPending(), 1);
  EXPECT_EQ(s.cell(24, 7).character, 'x');
}

}  // namespace
}  // namespace qroot::console
