// Console output: in screen mode the print statement and the system's console
// output (the teletype) both write into the screen model, and the bell rings
// after the screen is shown; in stream mode the system's output is bytes.
#include <gtest/gtest.h>

#include <string>

#include "console/PrintStatement.h"
#include "tests/support/consoleFakes.h"

namespace qroot::console {
namespace {

struct ScreenOutput {
  FakeDevices devices;
  ScreenModel screen{25, 80};
  CountingView view;
  ConsoleOutput output{devices, screen, view};
};

TEST(ScreenOutput, PrintItemsGoIntoTheScreenAndTheFitRuleReadsTheCursorColumn) {
  ScreenOutput s;
  s.screen.moveCursor({1, 72});
  printSingle(s.output, Single{0x4B3C614E}, PrintSeparator::Semicolon);  // " 1.234568E+07 ": 14 > 9 left
  EXPECT_EQ(s.screen.cell(2, 2).character, '1');
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{2, 15}));
  EXPECT_TRUE(s.devices.output.empty());
}

// The rows of the screen as text, trailing blanks cut.
std::string rowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column)
    text += static_cast<char>(screen.cell(row, column).character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The system's console output writes into the screen as the teletype does;
// nothing of it reaches standard output directly.
TEST(ScreenOutput, SystemOutputIsTeletypeOutputOnTheScreen) {
  ScreenOutput s;
  s.output.writeText("D = ");
  s.output.writeSystemText("\r\nOverflow\r\n");
  EXPECT_TRUE(s.devices.output.empty());
  EXPECT_EQ(rowText(s.screen, 1), "D =");
  EXPECT_EQ(rowText(s.screen, 2), "Overflow");
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{3, 1}));
  // A line feed alone keeps the column; a carriage return alone keeps the row.
  s.output.writeSystemText("ab\ncd\rX");
  EXPECT_EQ(rowText(s.screen, 3), "ab");
  EXPECT_EQ(rowText(s.screen, 4), "X cd");
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{4, 2}));
}

TEST(ScreenOutput, SystemOutputWrapsAtOnceAfterTheLastColumn) {
  FakeDevices devices;
  ScreenModel screen{25, 40};
  CountingView view;
  ConsoleOutput output{devices, screen, view};
  const std::string report = "Division by zero in module QROOT    at address 0C5E:017D";
  output.writeSystemText(report);
  EXPECT_EQ(rowText(screen, 1), report.substr(0, 40));
  EXPECT_EQ(rowText(screen, 2), report.substr(40));  // the location is kept
  // Exactly C characters leave the cursor on the next row, so a line end
  // after them leaves an empty row, as on the PC.
  output.writeSystemText("\r\n" + std::string(40, 'x') + "\r\nend");
  EXPECT_EQ(rowText(screen, 3), std::string(40, 'x'));
  EXPECT_EQ(rowText(screen, 4), "");
  EXPECT_EQ(rowText(screen, 5), "end");
  // A pending wrap left by the print statement is taken before the byte.
  screen.moveCursor({6, 1});
  output.writeText(std::string(40, 'y'));
  output.writeSystemText("*");
  EXPECT_EQ(rowText(screen, 7), "*");
}

TEST(ScreenOutput, SystemOutputAtTheBottomScrollsTheViewportAndRowRStays) {
  ScreenOutput s;
  s.screen.setKeyLine(true);
  s.screen.moveCursor({24, 1});
  s.output.writeText("above");
  s.output.writeSystemText("\r\nOverflow\r\n");
  EXPECT_EQ(rowText(s.screen, 22), "above");
  EXPECT_EQ(rowText(s.screen, 23), "Overflow");
  EXPECT_EQ(rowText(s.screen, 24), "");
  EXPECT_EQ(s.screen.cell(25, 1).character, '1');  // the key line did not move
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{24, 1}));
}

TEST(ScreenOutput, TheBellRingsAfterTheScreenIsShownAndChangesNoCell) {
  ScreenOutput s;
  s.output.writeText("a = ");
  s.output.beep();
  s.output.writeChar(7);
  EXPECT_EQ(s.view.bells, 2);
  EXPECT_EQ(s.view.shows, 2);
  EXPECT_EQ(rowText(s.screen, 1), "a =");
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{1, 5}));
  EXPECT_TRUE(s.devices.output.empty());
}

TEST(StreamOutput, SystemOutputGoesToStandardOutputAndLeavesTheStreamColumn) {
  FakeDevices devices;
  ConsoleOutput output{devices, OutputRouting::StreamMode};
  output.writeText("D = ");
  output.writeSystemText("\r\nOverflow\a");
  EXPECT_EQ(devices.output, "D = \r\nOverflow\a");
  EXPECT_EQ(output.column(), 5);
}

}  // namespace
}  // namespace qroot::console
