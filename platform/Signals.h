// Signals that end or stop the process (sent with kill, since the terminal's
// keys no longer send them, or a crash): the terminal is put back first, as
// the normal end puts it back, then the signal ends or stops the process as
// it would have.
#pragma once
#include <termios.h>

#include "platform/TerminalEnd.h"

namespace qroot::platform {

// From now on, every signal whose default action ends the process (the
// termination and crash signals, the user, timer and resource-limit ones, and
// the real-time signals) writes `end` to `screenDescriptor` and puts `modes`
// back on `modesDescriptor` (each when it is not -1) before the process ends
// by that signal. A signal that was ignored when the program started stays
// ignored, and so does SIGPIPE: a write to a pipe whose reader has gone fails
// and is ignored, as every failed output write is (ignoreBrokenPipes).
// SIGTSTP puts the terminal back in the same way and then stops the process;
// SIGCONT and SIGWINCH are noted for takeNotedSignals.
void restoreTerminalOnSignals(int screenDescriptor, const TerminalEnd& end, int modesDescriptor,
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
