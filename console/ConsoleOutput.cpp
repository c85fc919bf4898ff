// writeChar and newLine on the screen, and on standard output, where every
// line end is CR LF and there is no wrapping: a line is as long as what is
// written before its end.
#include "console/ConsoleOutput.h"

#include "console/controlCodes.h"

namespace qroot::console {

using namespace controlCode;

void ConsoleOutput::writeChar(std::uint8_t byte) {
  if (screen_ != nullptr) {
    screen_->writeChar(byte);
    if (byte == bell) beep();
    return;
  }
  switch (byte) {
    case carriageReturn:
    case lineFeed: newLine(); return;
    case verticalTab:
    case formFeed:
      devices_.writeStandardOutput(byte);
      streamColumn_ = 1;
      return;
    case tab:
      devices_.writeStandardOutput(byte);
      streamColumn_ = ((streamColumn_ - 1) / 8 + 1) * 8 + 1;
      return;
    default: devices_.writeStandardOutput(byte); ++streamColumn_;
  }
}

void ConsoleOutput::writeText(Text text) {
  for (const char c : text) writeChar(static_cast<std::uint8_t>(c));
}

void ConsoleOutput::newLine() {
  if (screen_ != nullptr) {
    screen_->newLine();
    return;
  }
  devices_.writeStandardOutput(carriageReturn);
  devices_.writeStandardOutput(lineFeed);
  streamColumn_ = 1;
}

void ConsoleOutput::clearScreen(std::int16_t) {
  // On standard output a clear writes nothing and leaves streamColumn.
  if (screen_ != nullptr) {
    screen_->clearScreen();
  }
  if (echoScreen_ != nullptr) echoScreen_->clearScreen();
}

void ConsoleOutput::beep() { writeSystem(bell); }

void ConsoleOutput::writeSystem(std::uint8_t byte) {
  if (screen_ == nullptr) {
    devices_.writeStandardOutput(byte);
    return;
  }
  screen_->writeSystem(byte);
  if (byte == bell) view_->ringBell(*screen_);
}

void ConsoleOutput::writeSystemText(Text text) {
  for (const char c : text) writeSystem(static_cast<std::uint8_t>(c));
}

}  // namespace qroot::console
