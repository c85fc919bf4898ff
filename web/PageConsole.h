// The console in the page: the screen model shown by the same display as at
// a Linux terminal, in the sequences of the built-in xterm-256color entry, on
// the page's terminal (xterm.js), and the page's keyboard. The page has no
// terminal modes and no signals: the end only draws the screen and puts the
// display's own settings back.
#pragma once
#include <memory>

#include "platform/DisplayedConsole.h"
#include "web/PageKeyboard.h"

namespace qroot::web {

class PageConsole final : public platform::DisplayedConsole {
 public:
  // The console on the page's terminal, of the size that it has.
  static std::unique_ptr<PageConsole> open();

  console::KeySource* keyboard() override { return &keyboard_; }
  void discardTypedAhead() override { keyboard_.discardTypedAhead(); }

  void restore() override;

 private:
  PageConsole(int descriptor, PageTerminalSize size, int cursorStyle);

  PageKeyboard keyboard_;
};

}  // namespace qroot::web
