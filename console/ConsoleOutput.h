// The console's output side: writeChar, writeText, newLine, clearScreen and
// beep, routed once at start-up to the screen (ScreenMode) or to standard
// output as bytes (StreamMode).
#pragma once
#include <cstdint>

#include "console/ConsoleDevices.h"
#include "console/ScreenModel.h"
#include "console/Text.h"

namespace qroot::console {

enum class OutputRouting { ScreenMode, StreamMode };

class ConsoleOutput {
 public:
  static constexpr int standardLineWidth = 80;

  ConsoleOutput(ConsoleDevices& devices, OutputRouting routing, int lineWidth = standardLineWidth)
      : devices_(devices), routing_(routing), lineWidth_(lineWidth) {}
  // ScreenMode with the screen in `screen`, which `view` shows on the terminal
  // that standard output is.
  ConsoleOutput(ConsoleDevices& devices, ScreenModel& screen, ScreenView& view)
      : devices_(devices),
        routing_(OutputRouting::ScreenMode),
        lineWidth_(screen.columns()),
        screen_(&screen),
        view_(&view) {}

  OutputRouting routing() const { return routing_; }
  int lineWidth() const { return lineWidth_; }

  // The column that the print statement's fit rule reads: the cursor column on
  // the screen, streamColumn on standard output; 1-based.
  int column() const { return screen_ != nullptr ? screen_->cursor().column : streamColumn_; }

  // StreamMode with the echo of keyboard entries on a terminal's screen: a clear
  // clears that screen too.
  void setEchoScreen(ScreenModel* screen) { echoScreen_ = screen; }
  // The line end on the echo screen that follows an entry's line end on
  // standard output.
  void newLineOnEchoScreen() {
    if (echoScreen_ != nullptr) echoScreen_->newLine();
  }

  void writeChar(std::uint8_t byte);
  void writeText(Text text);
  void newLine();
  void clearScreen(std::int16_t mode);
  // The bell: byte 7 through the system's console output.
  void beep();
  // A byte through the system's console output, outside writeChar: the error
  // report, "*Break*", the NO87 text, the bell. It never moves streamColumn.
  // In ScreenMode it goes into the screen as the teletype writes it (the bell
  // rings on the terminal); in StreamMode it goes to standard output.
  void writeSystem(std::uint8_t byte);
  void writeSystemText(Text text);

 private:
  ConsoleDevices& devices_;
  OutputRouting routing_;
  int lineWidth_;
  int streamColumn_ = 1;

  ScreenModel* screen_ = nullptr;
  ScreenView* view_ = nullptr;
  ScreenModel* echoScreen_ = nullptr;
};

}  // namespace qroot::console
