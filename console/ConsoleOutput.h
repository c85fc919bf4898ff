// The console's output side: writeChar, writeText, newLine, clearScreen and
// beep, routed once at start-up to the screen (ScreenMode) or to standard
// output as bytes (StreamMode).
#pragma once
#include <cstdint>

#include "console/ConsoleDevices.h"
#include "console/Text.h"

namespace qroot::console {

enum class OutputRouting { ScreenMode, StreamMode };

class ConsoleOutput {
 public:
  static constexpr int standardLineWidth = 80;

  ConsoleOutput(ConsoleDevices& devices, OutputRouting routing, int lineWidth = standardLineWidth)
      : devices_(devices), routing_(routing), lineWidth_(lineWidth) {}

  OutputRouting routing() const { return routing_; }
  int lineWidth() const { return lineWidth_; }

  // The column that the print statement's fit rule reads: the cursor column on
  // the screen, streamColumn on standard output; 1-based.
  int column() const { return streamColumn_; }

  void writeChar(std::uint8_t byte);
  void writeText(Text text);
  void newLine();
  void clearScreen(std::int16_t mode);
  // The bell: byte 7 through the system's console output.
  void beep();
  // A byte through the system's console output, outside writeChar: the error
  // report, "*Break*", the NO87 text. It never moves streamColumn.
  void writeSystem(std::uint8_t byte);
  void writeSystemText(Text text);

 private:
  ConsoleDevices& devices_;
  OutputRouting routing_;
  int lineWidth_;
  int streamColumn_ = 1;
};

}  // namespace qroot::console
