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
      display_(descriptor, screen_.rows(), screen_.columns(), charset_,
               *platform::Terminfo::named(std::string(builtinEntryName))),
      keyboard_(charset_) {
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
  display_.redraw(screen_);
}

void PageConsole::restore() {
  // What the screen holds is drawn, the key line as it is: the end blanks its
  // row, as at a Linux terminal.
  display_.show(screen_);
  display_.restore();
  if (screen_.keyLine()) screen_.setKeyLine(false);
}

}  // namespace qroot::web
