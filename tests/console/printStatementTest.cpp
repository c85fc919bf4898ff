// The print statement on standard output: items, separators and the fit rule
// at line width 80, with streamColumn as the column.
#include <gtest/gtest.h>

#include "console/PrintStatement.h"
#include "tests/support/consoleFakes.h"

namespace qroot::console {
namespace {

struct Printer {
  FakeDevices devices;
  ConsoleOutput output{devices, OutputRouting::StreamMode};
  // Moves streamColumn to `column` with plain characters.
  void moveTo(int column) {
    while (output.column() < column) output.writeChar('.');
    devices.output.clear();
  }
};

TEST(FitRule, BreaksTheLineBeforeAnItemThatDoesNotFit) {
  struct Case {
    int column;
    std::string item;
    std::string written;
  };
  const Case cases[] = {
      {72, "123456789", "123456789"},                     // 9 bytes in the 9 left: fits, ends in column 81
      {72, "1234567890", "\r\n1234567890"},               // one more: a new line first
      {81, "x", "\r\nx"},                                 // nothing fits past column 80
      {81, "", ""},                                       // the empty text always fits
      {1, std::string(100, 'y'), std::string(100, 'y')},  // at column 1 a long item is not broken
      {200, "z", "\r\nz"},  // no wrapping on standard output: the column goes on
  };
  for (const Case& c : cases) {
    Printer p;
    p.moveTo(c.column);
    printText(p.output, c.item, PrintSeparator::Semicolon);
    EXPECT_EQ(p.devices.output, c.written) << "column " << c.column << " item of " << c.item.size();
  }
}

TEST(PrintStatement, NumberItemsCarryTheirBlankAndFitAsOneItem) {
  Printer p;
  p.moveTo(69);                                                        // 12 left: " 1.234568E+07 " has 14
  printSingle(p.output, Single{0x4B3C614E}, PrintSeparator::LineEnd);  // 12345678
  EXPECT_EQ(p.devices.output, "\r\n 1.234568E+07 \r\n");
  EXPECT_EQ(p.output.column(), 1);
}

TEST(StreamOutput, ControlBytesMoveStreamColumnAndLineEndsAreCrLf) {
  Printer p;
  p.output.writeText("ab\t");
  EXPECT_EQ(p.output.column(), 9);
  p.output.writeText("\tc");
  EXPECT_EQ(p.output.column(), 18);
  p.output.writeChar('\n');
  EXPECT_EQ(p.output.column(), 1);
  p.output.writeText("x\x0B");  // VT: written unchanged, column 1
  EXPECT_EQ(p.output.column(), 1);
  p.output.clearScreen(-1);  // nothing on standard output
  p.output.beep();           // byte 7, the column stays
  p.output.writeChar('\r');
  EXPECT_EQ(p.devices.output, "ab\t\tc\r\nx\x0B\x07\r\n");
}

}  // namespace
}  // namespace qroot::console
