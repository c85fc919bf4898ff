// Terminal modes through termios. TCSANOW, not TCSAFLUSH: what the user typed
// before the program started stays in the input queue.
#include "platform/TerminalModes.h"

#include <unistd.h>

#include <cerrno>

namespace qroot::platform {

namespace {

int setModes(int descriptor, const termios& modes) {
  int result;
  do result = ::tcsetattr(descriptor, TCSANOW, &modes);
  while (result != 0 && errno == EINTR);
  return result;
}

bool sameKeyModes(const termios& a, const termios& b) {
  constexpr tcflag_t inputFlags = IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP;
  constexpr tcflag_t localFlags = ECHO | ICANON | ISIG | IEXTEN;
  return (a.c_iflag & inputFlags) == (b.c_iflag & inputFlags) &&
         (a.c_lflag & localFlags) == (b.c_lflag & localFlags) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace

termios keyByKeyModes(const termios& found) {
  termios modes = found;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

std::optional<TerminalModes> TerminalModes::take(int descriptor) {
  termios found{};
  if (::tcgetattr(descriptor, &found) != 0) return std::nullopt;
  const termios wanted = keyByKeyModes(found);
  termios now{};
  // tcsetattr succeeds when any one change took; read the modes back to be sure.
  if (setModes(descriptor, wanted) != 0 || ::tcgetattr(descriptor, &now) != 0 || !sameKeyModes(now, wanted)) {
    setModes(descriptor, found);
    return std::nullopt;
  }
  return TerminalModes(descriptor, found);
}

void TerminalModes::restore() const { setModes(descriptor_, saved_); }

bool TerminalModes::retake() const { return setModes(descriptor_, keyByKeyModes(saved_)) == 0; }

}  // namespace qroot::platform
