// The console's terminal, when standard input or output is one: the screen
// model it shows, the keyboard (when standard input is the terminal), and the
// steps of the end that concern it.
#pragma once
#include "console/ConsoleOutput.h"
#include "console/LineEditor.h"
#include "console/ScreenModel.h"

namespace qroot::console {

class TerminalSide : public ScreenView {
 public:
  virtual ScreenModel& screen() = 0;
  // The keyboard, or nothing when standard input is not the terminal.
  virtual KeySource* keyboard() = 0;
  // Drops every key typed and not yet read.
  virtual void discardTypedAhead() = 0;
  // The end: the key line off, the cursor shown at the console cursor in the
  // shape it had, the terminal's modes and scrolling as they were found.
  virtual void restore() = 0;
};

}  // namespace qroot::console
