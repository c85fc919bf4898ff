// The console on a real terminal: the screen model shown by the display on the
// terminal of standard output (or, when that is redirected, on the terminal of
// standard input, where the echo of an entry shows), and the keyboard of
// standard input with the terminal's modes switched for the run.
#pragma once
#include <memory>
#include <optional>

#include "platform/DisplayedConsole.h"
#include "platform/Keyboard.h"
#include "platform/TerminalModes.h"
#include "platform/TerminalSize.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class TerminalConsole final : public DisplayedConsole {
 public:
  // The terminal side of the console for the standard streams that are
  // terminals; nothing when neither is one.
  static std::unique_ptr<TerminalConsole> open(bool standardOutputIsConsole, bool standardInputIsConsole);

  console::KeySource* keyboard() override { return keyboard_ ? &*keyboard_ : nullptr; }
  void discardTypedAhead() override {
    if (keyboard_) keyboard_->discardTypedAhead();
  }

  void restore() override;

 private:
  TerminalConsole(int screenDescriptor, const std::optional<TerminalModes>& modes, const std::string& charset,
                  TerminalSize size, const Terminfo& terminal, bool keyboardOnTheScreensTerminal);

  int screenDescriptor_;
  std::optional<TerminalModes> modes_;
  std::optional<Keyboard> keyboard_;
};

}  // namespace qroot::platform
