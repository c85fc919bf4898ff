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
// SIGCONT is noted for takeResumed.
void restoreTerminalOnSignals(int screenDescriptor, std::string_view restoreBytes, int modesDescriptor,
                              const termios& modes);

// Whether the process was continued after a stop since the last call: its
// terminal must then be taken and drawn again.
bool takeResumed();

// A descriptor that turns readable when the process is continued, for a wait
// to watch beside the terminal; -1 before restoreTerminalOnSignals.
int resumedDescriptor();

}  // namespace qroot::platform
