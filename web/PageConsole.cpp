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
    : screen_(size.rows, size.columns),
      display_(descriptor, screen_.rows(), screen_.columns(), "UTF-8",
               *platform::Terminfo::named(std::string(builtinEntryName))) {
  // A terminal too small for a screen shows what fits of it.
  if (size.rows != screen_.rows() || size.columns != screen_.columns())
    display_.resize(size.rows, size.columns);
  // The page tells its terminal's cursor style: the end puts it back, and
  // nothing needs to ask the terminal.
  display_.cursorStyleAnswered(cursorStyle);
  keyboard_.onResize([this](PageTerminalSize newSize) { resized(newSize); });
}

void PageConsole::resized(PageTerminalSize size) {
  display_.resize(size.rows, size.columns);
  display_.show(screen_);
  if (cursorShown_) {
    display_.showCursor(insertMode_);
  } else {
    display_.concealCursor();
  }
}

void PageConsole::restore() {
  if (screen_.keyLine()) screen_.setKeyLine(false);
  display_.show(screen_);
  display_.restore();
}

}  // namespace qroot::web
