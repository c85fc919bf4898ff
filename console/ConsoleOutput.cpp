// writeChar and newLine on the screen, and on standard output, where every
// line end is CR LF and there is no wrapping: a line is as long as what is
// written before its end.
#include "console/ConsoleOutput.h"

#include <algorithm>

namespace qroot::console {

namespace {
constexpr std::uint8_t bell = 7, tab = 9, lineFeed = 10, verticalTab = 11, formFeed = 12, carriageReturn = 13;
}  // namespace

void ConsoleOutput::writeChar(std::uint8_t byte) {
  if (screen_ != nullptr) {
    systemRun_ = false;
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
    systemRun_ = false;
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
    systemRun_ = false;
    screen_->clearScreen();
  }
  if (echoScreen_ != nullptr) echoScreen_->clearScreen();
}

void ConsoleOutput::beep() { writeSystem(bell); }

void ConsoleOutput::writeSystem(std::uint8_t byte) {
  if (screen_ != nullptr) followSystemOutput(byte);
  devices_.writeStandardOutput(byte);
}

void ConsoleOutput::writeSystemText(Text text) {
  for (const char c : text) writeSystem(static_cast<std::uint8_t>(c));
}

void ConsoleOutput::followSystemOutput(std::uint8_t byte) {
  // What the screen holds reaches the terminal first, once for a run of such bytes.
  if (!systemRun_) view_->show(*screen_);
  systemRun_ = true;
  // The console cursor follows the terminal's, but never below the Viewport.
  ConsoleCursor cursor = screen_->cursor();
  const int bottom = screen_->rows() - 1;
  if (byte == carriageReturn) {
    cursor.column = 1;
  } else if (byte == lineFeed) {
    cursor = {std::min(cursor.row + 1, bottom), 1};
  } else if (byte != bell) {
    if (cursor.column > screen_->columns()) cursor = {std::min(cursor.row + 1, bottom), 1};
    ++cursor.column;
  }
  screen_->moveCursor(cursor);
  view_->forgetCursor();
}

}  // namespace qroot::console
