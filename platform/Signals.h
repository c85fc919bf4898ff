// Signals that end or stop the process (sent with kill, since the terminal's
// keys no longer send them, or a crash): the terminal is put back first, then
// the signal ends or stops the process as it would have.
#pragma once
#include <termios.h>

#include <string_view>

namespace qroot::platform {

// From now on, a terminating signal writes `restoreBytes` (up to 512 of
// them; a longer restore is not written at all) to `screenDescriptor`
// (when it is not -1) and puts `modes` back on `modesDescriptor` (when it is
// not -1) before the process ends by that signal.
// SIGTSTP puts the terminal back in the same way and then stops the process;
// SIGCONT and SIGWINCH are noted for takeNotedSignals.
void restoreTerminalOnSignals(int screenDescriptor, std::string_view restoreBytes, int modesDescriptor,
                              const termios& modes);

// What the signals noted since the last call: the process was continued after
// a stop (its terminal must be taken and drawn again), the terminal's size
// changed (SIGWINCH: it must be drawn again for its new size).
struct NotedSignals {
  bool resumed = false;
  bool resized = false;
};
NotedSignals takeNotedSignals();

// A descriptor that turns readable when a signal was noted, for a wait to
// watch beside the terminal; -1 before restoreTerminalOnSignals.
int notedDescriptor();

}  // namespace qroot::platform
