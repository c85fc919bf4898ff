// The console in the page: the screen model shown by the same display as at
// a Linux terminal, in the sequences of the built-in xterm-256color entry, on
// the page's terminal (xterm.js), and the page's keyboard. The page has no
// terminal modes and no signals: the end only draws the screen and puts the
// display's own settings back.
#pragma once
#include <memory>

#include "console/ConsoleDevices.h"
#include "console/ScreenModel.h"
#include "platform/TerminalCharset.h"
#include "platform/TerminalDisplay.h"
#include "web/PageKeyboard.h"

namespace qroot::web {

class PageConsole final : public console::TerminalSide {
 public:
  // The console on the page's terminal, of the size that it has.
  static std::unique_ptr<PageConsole> open();

  console::ScreenModel& screen() override { return screen_; }
  console::KeySource* keyboard() override { return &keyboard_; }
  void discardTypedAhead() override { keyboard_.discardTypedAhead(); }

  void show(console::ScreenModel& screen) override { display_.show(screen); }
  void showCursor(bool insertMode) override { display_.showCursor(insertMode); }
  void hideCursorWhileDrawing() override { display_.hideCursorWhileDrawing(); }
  void hideCursorNow() override { display_.hideCursorNow(); }
  void ringBell(console::ScreenModel& screen) override { display_.ringBell(screen); }

  void restore() override;

 private:
  PageConsole(int descriptor, PageTerminalSize size, int cursorStyle);

  // The terminal's size changed: the display follows it, drawn anew.
  void resized(PageTerminalSize size);

  console::ScreenModel screen_;
  const platform::TerminalCharset charset_{"UTF-8"};  // xterm.js's, the display's and the keyboard's
  platform::TerminalDisplay display_;
  PageKeyboard keyboard_;
};

}  // namespace qroot::web
