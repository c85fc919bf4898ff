// A console in memory: standard output captured as bytes, standard input fed
// from a string, and a view that counts the screen's shows and bells, for the
// in-process tests and fuzz targets of the console's statements.
#pragma once
#include <string>

#include "console/ConsoleDevices.h"
#include "console/ConsoleOutput.h"

namespace qroot::console {

class FakeDevices final : public ConsoleDevices {
 public:
  explicit FakeDevices(std::string input = {}) : input_(std::move(input)) {}
  void writeStandardOutput(std::uint8_t byte) override { output += static_cast<char>(byte); }
  InputByte readStandardInput() override {
    if (next_ == input_.size()) return {InputByte::Kind::End};
    const auto byte = static_cast<std::uint8_t>(input_[next_++]);
    if (byte == '\r') ++enters;
    return {InputByte::Kind::Byte, byte};
  }

  std::string output;
  std::size_t enters = 0;  // the carriage returns read so far

 private:
  std::string input_;
  std::size_t next_ = 0;
};

// A view of the screen that counts how often it was shown.
class CountingView final : public ScreenView {
 public:
  void show(ScreenModel&) override { ++shows; }
  void showCursor(bool insertMode) override { lastInsertMode = insertMode; }
  void hideCursorWhileDrawing() override {}
  void hideCursorNow() override { hiddenNow = true; }
  void ringBell(ScreenModel& screen) override {
    show(screen);
    ++bells;
  }
  int shows = 0;
  int bells = 0;
  bool hiddenNow = false;
  bool lastInsertMode = false;
};

}  // namespace qroot::console
