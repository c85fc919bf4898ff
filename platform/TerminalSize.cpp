// The window size through TIOCGWINSZ.
#include "platform/TerminalSize.h"

#include <sys/ioctl.h>

namespace qroot::platform {

TerminalSize terminalSize(int descriptor) {
  winsize size{};
  if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

}  // namespace qroot::platform
