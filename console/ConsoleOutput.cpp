// writeChar and newLine on standard output. Every line end is CR LF; there is
// no wrapping, so a line is as long as what is written before its end.
#include "console/ConsoleOutput.h"

namespace qroot::console {

namespace {
constexpr std::uint8_t bell = 7, tab = 9, lineFeed = 10, verticalTab = 11, formFeed = 12, carriageReturn = 13;
}  // namespace

void ConsoleOutput::writeChar(std::uint8_t byte) {
  // The screen is shown by writing the same bytes until the screen itself is
  // modelled, so both routings take this path.
  switch (byte) {
    case carriageReturn:
    case lineFeed:
      newLine();
      return;
    case verticalTab:
    case formFeed:
      devices_.writeStandardOutput(byte);
      streamColumn_ = 1;
      return;
    case tab:
      devices_.writeStandardOutput(byte);
      streamColumn_ = ((streamColumn_ - 1) / 8 + 1) * 8 + 1;
      return;
    default:
      devices_.writeStandardOutput(byte);
      ++streamColumn_;
  }
}

void ConsoleOutput::writeText(Text text) {
  for (const char c : text) writeChar(static_cast<std::uint8_t>(c));
}

void ConsoleOutput::newLine() {
  devices_.writeStandardOutput(carriageReturn);
  devices_.writeStandardOutput(lineFeed);
  streamColumn_ = 1;
}

void ConsoleOutput::clearScreen(std::int16_t) {
  // On standard output a clear writes nothing and leaves streamColumn.
}

void ConsoleOutput::beep() { devices_.writeStandardOutput(bell); }

void ConsoleOutput::writeSystem(std::uint8_t byte) { devices_.writeStandardOutput(byte); }

void ConsoleOutput::writeSystemText(Text text) {
  for (const char c : text) writeSystem(static_cast<std::uint8_t>(c));
}

}  // namespace qroot::console
