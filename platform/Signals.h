// Signals that end the process (sent with kill, since the terminal's keys no
// longer send them, or a crash): the terminal is put back first, then the
// signal ends the process as it would have.
#pragma once
#include <termios.h>

#include <string_view>

namespace qroot::platform {

// From now on, a terminating signal writes `restoreBytes` to `screenDescriptor`
// (when it is not -1) and puts `modes` back on `modesDescriptor` (when it is
// not -1) before the process ends by that signal.
void restoreTerminalOnSignals(int screenDescriptor, std::string_view restoreBytes, int modesDescriptor,
                              const termios& modes);

}  // namespace qroot::platform
