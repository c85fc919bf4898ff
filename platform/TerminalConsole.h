// The console on a real terminal: the screen model shown by the display on the
// terminal of standard output (or, when that is redirected, on the terminal of
// standard input, where the echo of an entry shows), and the keyboard of
// standard input with the terminal's modes switched for the run.
#pragma once
#include <memory>
#include <optional>

#include "console/ConsoleDevices.h"
#include "console/ScreenModel.h"
#include "platform/Keyboard.h"
#include "platform/TerminalCharset.h"
#include "platform/TerminalDisplay.h"
#include "platform/TerminalModes.h"
#include "platform/TerminalSize.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class TerminalConsole final : public console::TerminalSide {
 public:
  // The terminal side of the console for the standard streams that are
  // terminals; nothing when neither is one.
  static std::unique_ptr<TerminalConsole> open(bool standardOutputIsConsole, bool standardInputIsConsole);

  console::ScreenModel& screen() override { return screen_; }
  console::KeySource* keyboard() override { return keyboard_ ? &*keyboard_ : nullptr; }
  void discardTypedAhead() override {
    if (keyboard_) keyboard_->discardTypedAhead();
  }

  void show(console::ScreenModel& screen) override { display_.show(screen); }
  void showCursor(bool insertMode) override { display_.showCursor(insertMode); }
  void hideCursorWhileDrawing() override { display_.hideCursorWhileDrawing(); }
  void hideCursorNow() override { display_.hideCursorNow(); }
  void ringBell(console::ScreenModel& screen) override { display_.ringBell(screen); }

  void restore() override;

 private:
  TerminalConsole(int screenDescriptor, const std::optional<TerminalModes>& modes, const std::string& charset,
                  TerminalSize size, const Terminfo& terminal, bool keyboardOnTheScreensTerminal);

  // The terminal's size changed: the display follows it, drawn anew.
  void resized();

  int screenDescriptor_;
  std::optional<TerminalModes> modes_;
  console::ScreenModel screen_;
  TerminalCharset charset_;  // the display's and the keyboard's
  TerminalDisplay display_;
  std::optional<Keyboard> keyboard_;
};

}  // namespace qroot::platform
