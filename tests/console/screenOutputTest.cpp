// Console output in screen mode: the print statement writes into the screen
// model, and bytes of the system's console output reach the terminal after the
// screen has been shown, with the console cursor following their line ends.
#include <gtest/gtest.h>

#include "console/PrintStatement.h"
#include "tests/console/consoleFake.h"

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

TEST(ScreenOutput, SystemOutputFollowsTheShownScreenAndMovesTheCursorByItsLineEnds) {
  ScreenOutput s;
  s.output.writeText("D = ");
  s.output.writeSystemText("\r\nOverflow\r\n");
  EXPECT_EQ(s.view.shows, 1);  // once for the run of bytes
  EXPECT_EQ(s.devices.output, "\r\nOverflow\r\n");
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{3, 1}));
  s.screen.moveCursor({24, 5});
  s.output.writeChar('x');  // a screen write ends the run
  s.output.writeSystemText("\r\n\r\n");
  EXPECT_EQ(s.view.shows, 2);
  EXPECT_EQ(s.screen.cursor(), (ConsoleCursor{24, 1}));  // never below the Viewport
}

}  // namespace
}  // namespace qroot::console
