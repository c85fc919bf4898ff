// The handler does only what is safe in a signal handler: write(2),
// tcsetattr(3), then the default action through raise(3).
#include "platform/Signals.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace qroot::platform {

namespace {

char restoreBytes[128];
std::size_t restoreLength = 0;
int screenFd = -1;
int modesFd = -1;
termios savedModes;

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

extern "C" void putTerminalBack(int signal) {
  if (screenFd >= 0 && restoreLength > 0) {
    [[maybe_unused]] const ssize_t written = ::write(screenFd, restoreBytes, restoreLength);
  }
  if (modesFd >= 0) ::tcsetattr(modesFd, TCSANOW, &savedModes);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void restoreTerminalOnSignals(int screenDescriptor, std::string_view bytes, int modesDescriptor,
                              const termios& modes) {
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  screenFd = screenDescriptor;
  modesFd = modesDescriptor;
  savedModes = modes;
  for (const int signal : endingSignals) {
    struct sigaction action {};
    action.sa_handler = putTerminalBack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace qroot::platform
