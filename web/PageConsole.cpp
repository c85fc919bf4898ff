// Opening the console on the page's terminal, following its size, and the end.
#include "web/PageConsole.h"

#include "platform/Terminfo.h"
#include "web/BuiltinTerminfo.h"

namespace qroot::web {

std::unique_ptr<PageConsole> PageConsole::open() {
  return std::unique_ptr<PageConsole>(
      new PageConsole(openPageTerminal(), pageTerminalSize(), pageCursorStyle()));
}

PageConsole::PageConsole(int descriptor, PageTerminalSize size, int cursorStyle)
    // xterm.js's charset is UTF-8.
    : DisplayedConsole(descriptor, size.rows, size.columns, "UTF-8",
                       *platform::Terminfo::named(std::string(builtinEntryName))),
      keyboard_(charset_) {
  // The page tells its terminal's cursor style: the end puts it back, and
  // nothing needs to ask the terminal.
  display_.cursorStyleAnswered(cursorStyle);
  keyboard_.onResize([this](PageTerminalSize newSize) { followSize(newSize.rows, newSize.columns); });
}

void PageConsole::restore() {
  // What the screen holds is drawn, the key line as it is: the end blanks its
  // row, as at a Linux terminal.
  display_.show(screen_);
  putTheDisplayBack();
}

}  // namespace qroot::web
