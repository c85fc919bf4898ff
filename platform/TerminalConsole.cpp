// Opening the terminal side of the console, and putting the terminal back.
#include "platform/TerminalConsole.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>

#include "platform/Signals.h"
#include "platform/TerminalSize.h"

namespace qroot::platform {

namespace {

// How long after the question for the cursor style the end waits for its
// answer at most: a terminal answers at once, one across a network within a
// round trip.
constexpr std::chrono::milliseconds cursorStyleAnswerWait{100};

std::string localeCharset() {
  std::setlocale(LC_CTYPE, "");
  const char* name = nl_langinfo(CODESET);
  return name != nullptr && *name != '\0' ? name : "ANSI_X3.4-1968";
}

// The descriptor the display writes through: standard output when it is the
// terminal; else standard input's terminal, which descriptor 0 may hold open
// for reading only (qroot < /dev/tty > file), so it is opened for writing.
int displayDescriptor(bool standardOutputIsConsole) {
  if (standardOutputIsConsole) return STDOUT_FILENO;
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDWR) return STDIN_FILENO;
  char path[256];
  if (::ttyname_r(STDIN_FILENO, path, sizeof path) == 0) {
    const int descriptor = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) return descriptor;
  }
  return STDIN_FILENO;  // nothing better: the display's writes fail
}

// Whether two descriptors are the same terminal.
bool sameTerminal(int one, int other) {
  struct stat first {};
  struct stat second {};
  return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 && S_ISCHR(first.st_mode) &&
         S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(bool standardOutputIsConsole,
                                                       bool standardInputIsConsole) {
  if (!standardOutputIsConsole && !standardInputIsConsole) return nullptr;
  const int screenDescriptor = displayDescriptor(standardOutputIsConsole);
  std::optional<TerminalModes> modes;
  if (standardInputIsConsole) modes = TerminalModes::take(STDIN_FILENO);
  // The display is on standard input's terminal where standard output is not one.
  const bool keyboardOnTheScreensTerminal =
      standardInputIsConsole && (!standardOutputIsConsole || sameTerminal(STDIN_FILENO, STDOUT_FILENO));
  std::unique_ptr<TerminalConsole> console(
      new TerminalConsole(screenDescriptor, modes, localeCharset(), terminalSize(screenDescriptor),
                          Terminfo::forTerminal(screenDescriptor), keyboardOnTheScreensTerminal));
  // Every end by a signal writes the display's end, which it keeps current.
  restoreTerminalOnSignals(screenDescriptor, console->display_.end(), modes ? STDIN_FILENO : -1,
                           modes ? modes->saved() : termios{});
  return console;
}

TerminalConsole::TerminalConsole(int screenDescriptor, const std::optional<TerminalModes>& modes,
                                 const std::string& charset, TerminalSize size, const Terminfo& terminal,
                                 bool keyboardOnTheScreensTerminal)
    : DisplayedConsole(screenDescriptor, size.rows, size.columns, charset, terminal),
      screenDescriptor_(screenDescriptor),
      modes_(modes) {
  if (!modes_) return;
  keyboard_.emplace(STDIN_FILENO, static_cast<std::uint8_t>(modes_->saved().c_cc[VERASE]), charset_);
  // Continued after a stop: the modes are taken again and the screen drawn anew.
  keyboard_->onResume([this] {
    modes_->retake();
    display_.forgetEverything();
    display_.redraw(screen_);
  });
  keyboard_->onResize([this] {
    const TerminalSize now = terminalSize(screenDescriptor_);
    followSize(now.rows, now.columns);
  });
  // What was typed before the switch went through the terminal's line
  // discipline, and stands before any answer to the question below.
  int typedAhead = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &typedAhead) == 0 && typedAhead > 0)
    keyboard_->typedAhead(static_cast<std::size_t>(typedAhead), (modes_->saved().c_iflag & ICRNL) != 0);
  // The cursor style is asked with the opening frame; the answer comes among
  // the keys. Not behind keys typed before the start: those the dialogue does
  // not take are the shell's, and an answer after them would reach it too.
  if (keyboardOnTheScreensTerminal && display_.canAskCursorStyle() && typedAhead == 0) {
    display_.askCursorStyle(true);
    keyboard_->onCursorStyleAnswer([this](std::optional<int> style) { display_.cursorStyleAnswered(style); });
  }
}

void TerminalConsole::restore() {
  display_.askCursorStyle(false);  // its answer would come after the end
  // What the screen holds is drawn, the key line as it is: the end blanks its
  // row with the same bytes as a signal's end.
  display_.show(screen_);
  if (const auto asked = display_.cursorStyleAwaited(); asked && keyboard_)
    keyboard_->awaitCursorStyleAnswer(*asked + cursorStyleAnswerWait);
  putTheDisplayBack();
  if (modes_) modes_->restore();
}

}  // namespace qroot::platform
