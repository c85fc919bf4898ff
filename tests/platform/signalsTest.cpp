// The signals' handlers, each in a child process: a signal that ends the
// process writes the display's end, the very bytes that the normal end
// writes for the same screen, puts the terminal's modes back, and ends the
// process by that signal; a signal ignored at the start stays ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "console/ScreenModel.h"
#include "platform/Signals.h"
#include "platform/TerminalCharset.h"
#include "platform/TerminalDisplay.h"
#include "platform/TerminalModes.h"
#include "tests/support/listedSequences.h"
#include "tests/support/pseudoTerminal.h"

namespace qroot::platform {
namespace {

using testing::hex;
using testing::PseudoTerminal;

// A screen with the key line on, scrolled, in insert mode.
void drawAScreen(TerminalDisplay& display, console::ScreenModel& model) {
  model.clearScreen();
  model.setKeyLine(true);
  for (int line = 0; line < 30; ++line) {
    model.writeChar('x');
    model.newLine();
    display.show(model);
  }
  for (const char c : std::string("a = 12")) model.writeChar(static_cast<std::uint8_t>(c));
  display.show(model);
  display.showCursor(true);
}

class Handlers : public ::testing::Test {
 protected:
  void SetUp() override {
    QROOT_NEED_TERMINFO_ENTRY("xterm-256color");
    ASSERT_TRUE(pty_.opened());
    ASSERT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (const int end : pipe_) {
      if (end >= 0) ::close(end);
    }
  }
  // Runs `child` in a child process that starts with `ignored` ignored (0:
  // none), with the terminal's modes taken on the pseudo-terminal and a
  // display on the pipe; what the pipe got, and how the child ended.
  template <typename Child>
  std::string runChild(Child child, int& status, int ignored = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipe_[0]);
      if (ignored != 0) ::signal(ignored, SIG_IGN);
      const auto modes = TerminalModes::take(pty_.slave());
      if (!modes) ::_exit(100);
      const Terminfo terminfo = *Terminfo::named("xterm-256color");
      console::ScreenModel model{25, 80};
      const TerminalCharset utf8("UTF-8");
      TerminalDisplay display(pipe_[1], 25, 80, utf8, terminfo);
      restoreTerminalOnSignals(pipe_[1], display.end(), pty_.slave(), modes->saved());
      drawAScreen(display, model);
      child();
      ::_exit(0);
    }
    ::close(pipe_[1]);
    pipe_[1] = -1;
    std::string bytes = PseudoTerminal::readAll(pipe_[0], std::chrono::seconds(5));
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return bytes;
  }

  PseudoTerminal pty_;
  int pipe_[2] = {-1, -1};
};

TEST_F(Handlers, AnEndingSignalWritesTheNormalEndAndPutsTheModesBack) {
  termios before{};
  ASSERT_EQ(::tcgetattr(pty_.slave(), &before), 0);
  int status = 0;
  const std::string bySignal = runChild([] { std::raise(SIGUSR1); }, status);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << "status " << status;

  // The same screen drawn here, and the normal end.
  int normal[2] = {-1, -1};
  ASSERT_EQ(::pipe2(normal, O_NONBLOCK), 0);
  {
    const Terminfo terminfo = *Terminfo::named("xterm-256color");
    console::ScreenModel model{25, 80};
    const TerminalCharset utf8("UTF-8");
    TerminalDisplay display(normal[1], 25, 80, utf8, terminfo);
    drawAScreen(display, model);
    display.restore();
  }
  const std::string byTheNormalEnd = PseudoTerminal::readAll(normal[0], std::chrono::milliseconds(10));
  ::close(normal[0]);
  ::close(normal[1]);
  EXPECT_EQ(hex(bySignal), hex(byTheNormalEnd));

  termios after{};
  ASSERT_EQ(::tcgetattr(pty_.slave(), &after), 0);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof after.c_cc), 0);
}

TEST_F(Handlers, ASignalIgnoredAtTheStartStaysIgnored) {
  int status = 0;
  const std::string written = runChild([] { std::raise(SIGUSR2); }, status, SIGUSR2);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(written.find("\x1b[?7h"), std::string::npos) << "no end: " << hex(written);
}

}  // namespace
}  // namespace qroot::platform
