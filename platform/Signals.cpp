// The handler does only what is safe in a signal handler: write(2),
// tcsetattr(3), then the default action through raise(3). A continue and a
// change of the terminal's size are noted in flags and by a byte in a pipe,
// so that a key wait wakes for them whenever the signal came, in the wait or
// just before it.
#include "platform/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qroot::platform {

namespace {

char restoreBytes[512];
std::size_t restoreLength = 0;
int screenFd = -1;
int modesFd = -1;
termios savedModes;

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t resized = 0;
int notedPipe[2] = {-1, -1};

void note(volatile std::sig_atomic_t& flag) {
  const int savedErrno = errno;
  flag = 1;
  if (notedPipe[1] >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(notedPipe[1], "", 1);  // a full pipe wakes already
  }
  errno = savedErrno;
}

void noteResumed() { note(resumed); }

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
  errno = savedErrno;
  noteResumed();
}

extern "C" void continued(int) { noteResumed(); }

extern "C" void windowChanged(int) { note(resized); }

bool take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

int notedDescriptor() { return notedPipe[0]; }

NotedSignals takeNotedSignals() {
  // Emptied first: a signal after this leaves its byte for the next wait.
  char bytes[64];
  if (notedPipe[0] >= 0) {
    while (::read(notedPipe[0], bytes, sizeof bytes) > 0) {
    }
  }
  const bool wasResumed = take(resumed);
  return {wasResumed, take(resized)};
}

void restoreTerminalOnSignals(int screenDescriptor, std::string_view bytes, int modesDescriptor,
                              const termios& modes) {
  // Half a sequence would be worse than none.
  restoreLength = bytes.size() <= sizeof restoreBytes ? bytes.size() : 0;
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  screenFd = screenDescriptor;
  modesFd = modesDescriptor;
  savedModes = modes;
  if (notedPipe[0] < 0 && ::pipe2(notedPipe, O_CLOEXEC | O_NONBLOCK) != 0) notedPipe[0] = notedPipe[1] = -1;
  for (const int signal : endingSignals) handle(signal, putTerminalBack);
  handle(SIGTSTP, putTerminalBackAndStop);
  handle(SIGCONT, continued);
  handle(SIGWINCH, windowChanged);
}

}  // namespace qroot::platform
