// The handler does only what is safe in a signal handler: the end's write(2)
// (TerminalEnd.h), tcsetattr(3), then the default action through raise(3). A continue and a
// change of the terminal's size are noted in flags and by a byte in a pipe,
// so that a key wait wakes for them whenever the signal came, in the wait or
// just before it.
#include "platform/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace qroot::platform {

namespace {

const TerminalEnd* terminalEnd = nullptr;
int screenFd = -1;
int modesFd = -1;
termios savedModes;

// Every signal whose default action ends the process, but SIGPIPE (ignored,
// see Signals.h), SIGKILL and the real-time ones (added where they are set).
// SIGSTKFLT and SIGPWR are not on every Linux machine.
constexpr int endingSignals[] = {
    SIGTERM,   SIGHUP, SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGXFSZ,   SIGSYS, SIGTRAP, SIGIO,   SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,    SIGILL,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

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
  if (screenFd >= 0 && terminalEnd != nullptr) terminalEnd->writeTo(screenFd);
  if (modesFd >= 0) ::tcsetattr(modesFd, TCSANOW, &savedModes);
}

// `blockingAll`: no other signal comes between the end's bytes and the end.
void handle(int signal, void (*handler)(int), bool blockingAll = false) {
  struct sigaction action {};
  action.sa_handler = handler;
  if (blockingAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

// A signal that was ignored at the start (a job started with SIGINT or SIGHUP
// ignored) is left so.
void handleUnlessIgnored(int signal, void (*handler)(int), bool blockingAll = false) {
  struct sigaction found {};
  if (::sigaction(signal, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) return;
  handle(signal, handler, blockingAll);
}

// The signal ends the process once the handler returns: raised again with
// its default action, it is delivered as the handler's mask goes.
extern "C" void putTerminalBack(int signal) {
  writeRestore();
  handle(signal, SIG_DFL);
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

void catchSignals(int screenDescriptor, const TerminalEnd* end, int modesDescriptor, const termios& modes) {
  terminalEnd = end;
  screenFd = screenDescriptor;
  modesFd = modesDescriptor;
  savedModes = modes;
  if (notedPipe[0] < 0 && ::pipe2(notedPipe, O_CLOEXEC | O_NONBLOCK) != 0) notedPipe[0] = notedPipe[1] = -1;
  for (const int signal : endingSignals) handleUnlessIgnored(signal, putTerminalBack, true);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    handleUnlessIgnored(signal, putTerminalBack, true);
  handleUnlessIgnored(SIGTSTP, putTerminalBackAndStop);
  handle(SIGCONT, continued);
  handle(SIGWINCH, windowChanged);
}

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

void restoreTerminalOnSignals(int screenDescriptor, const TerminalEnd& end, int modesDescriptor,
                              const termios& modes) {
  catchSignals(screenDescriptor, &end, modesDescriptor, modes);
}

}  // namespace qroot::platform
