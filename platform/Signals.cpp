// The handler does only what is safe in a signal handler: write(2),
// tcsetattr(3), then the default action through raise(3).
#include "platform/Signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

volatile std::sig_atomic_t resumed = 0;

void writeRestore() {
  if (screenFd >= 0 && restoreLength > 0) {
    [[maybe_unused]] const ssize_t written = ::write(screenFd, restoreBytes, restoreLength);
  }
  if (modesFd >= 0) ::tcsetattr(modesFd, TCSANOW, &savedModes);
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

extern "C" void putTerminalBack(int signal) {
  writeRestore();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Stopped: the terminal as it was found while the program waits. The stop is
// raised with the signal unblocked, so the handler goes on here once the
// process continues (or at once, where an orphaned process group cannot be
// stopped); either way the terminal is taken again.
extern "C" void putTerminalBackAndStop(int) {
  const int savedErrno = errno;
  writeRestore();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  handle(SIGTSTP, putTerminalBackAndStop);
  resumed = 1;
  errno = savedErrno;
}

extern "C" void noteResumed(int) { resumed = 1; }

}  // namespace

bool takeResumed() {
  if (resumed == 0) return false;
  resumed = 0;
  return true;
}

void restoreTerminalOnSignals(int screenDescriptor, std::string_view bytes, int modesDescriptor,
                              const termios& modes) {
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  screenFd = screenDescriptor;
  modesFd = modesDescriptor;
  savedModes = modes;
  for (const int signal : endingSignals) handle(signal, putTerminalBack);
  handle(SIGTSTP, putTerminalBackAndStop);
  handle(SIGCONT, noteResumed);
}

}  // namespace qroot::platform
