// What a console on a terminal that the display draws has in common, at a
// Linux terminal and in the page: the screen model, the terminal's charset,
// the display that shows the screen on the terminal (a window of it where the
// terminal is smaller), the cursor calls that go to the display, a resize
// followed, and the display's part of the end.
#pragma once
#include <string>

#include "console/ConsoleDevices.h"
#include "console/ScreenModel.h"
#include "platform/TerminalCharset.h"
#include "platform/TerminalDisplay.h"
#include "platform/Terminfo.h"

namespace qroot::platform {

class DisplayedConsole : public console::TerminalSide {
 public:
  console::ScreenModel& screen() override { return screen_; }

  void show(console::ScreenModel& screen) override { display_.show(screen); }
  void showCursor(bool insertMode) override { display_.showCursor(insertMode); }
  void hideCursorWhileDrawing() override { display_.hideCursorWhileDrawing(); }
  void hideCursorNow() override { display_.hideCursorNow(); }
  void ringBell(console::ScreenModel& screen) override { display_.ringBell(screen); }

 protected:
  // A screen of the terminal's `rows` by `columns` (as far as a screen can
  // be), shown on the terminal written through `descriptor`, which `terminal`
  // describes and whose characters are in `charset`.
  DisplayedConsole(int descriptor, int rows, int columns, const std::string& charset,
                   const Terminfo& terminal)
      : screen_(rows, columns),
        charset_(charset),
        display_(descriptor, screen_.rows(), screen_.columns(), charset_, terminal) {
    // A terminal too small for a screen shows what fits of it.
    if (rows != screen_.rows() || columns != screen_.columns()) display_.resize(rows, columns);
  }

  // The terminal now has `rows` by `columns`: the display follows it, drawn
  // anew with the cursor as the last key wait left it.
  void followSize(int rows, int columns) {
    display_.resize(rows, columns);
    display_.redraw(screen_);
  }

  // The display's part of the end, after the last frame: the terminal's
  // modes put back by the end's bytes, which blank the key line's row, and
  // the key line off in the model too.
  void putTheDisplayBack() {
    display_.restore();
    if (screen_.keyLine()) screen_.setKeyLine(false);
  }

  console::ScreenModel screen_;
  TerminalCharset charset_;  // the display's and the keyboard's
  TerminalDisplay display_;
};

}  // namespace qroot::platform
