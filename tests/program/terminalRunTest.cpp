// The real binary on a pseudo-terminal, its screen read through libvterm: the
// worked dialogues cell for cell, the report with its key wait, the break
// key, and the terminal's modes as they were found after every end.
#include <gtest/gtest.h>
#include <pty.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "tests/platform/emulator.h"

namespace qroot::testing {
namespace {

std::u32string fromAscii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

class QrootOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      ::dup2(slave_, 2);
      ::close(master_);
      char binary[] = QROOT_BINARY;
      char* argv[] = {binary, nullptr};
      char locale[] = "LC_ALL=C.UTF-8";
      char* envp[] = {locale, nullptr};
      ::execve(binary, argv, envp);
      ::_exit(127);
    }
  }
  void TearDown() override {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }

  // Feeds what the program writes to the emulator until `ready` holds or the
  // deadline passes.
  bool waitFor(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) screen_.feed(std::string(buffer, static_cast<std::size_t>(n)));
      }
    }
    return true;
  }
  // Reads what the ended program left, until nothing more comes.
  void drain() {
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) return;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      screen_.feed(std::string(buffer, static_cast<std::size_t>(n)));
    }
  }
  bool showsRow(int row, const std::string& text) {
    return waitFor([&] { return screen_.row(row, 80) == fromAscii(text + std::string(80 - text.size(), ' ')); });
  }
  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Types a key again and again until the program ends: a key wait drops the
  // keys typed before it and during its pause.
  void typeUntilTheEnd(const std::string& key) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        exitStatus_ = status;
        return;
      }
      type(key);
      waitFor([start = std::chrono::steady_clock::now()] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(150);
      });
    }
  }
  // Waits for the end; the exit code, or -1.
  int exitCode() {
    int status = exitStatus_;
    if (!ended_) waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    ended_ = true;
    drain();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void expectModesAsFound() {
    termios after{};
    ASSERT_EQ(::tcgetattr(slave_, &after), 0);
    EXPECT_EQ(before_.c_iflag, after.c_iflag);
    EXPECT_EQ(before_.c_oflag, after.c_oflag);
    EXPECT_EQ(before_.c_cflag, after.c_cflag);
    EXPECT_EQ(before_.c_lflag, after.c_lflag);
    EXPECT_EQ(cfgetispeed(&before_), cfgetispeed(&after));
    EXPECT_EQ(cfgetospeed(&before_), cfgetospeed(&after));
    EXPECT_EQ(std::memcmp(before_.c_cc, after.c_cc, sizeof after.c_cc), 0) << "the control characters";
  }

  Emulator screen_{25, 80, true};

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitStatus_ = 0;
  termios before_{};
};

TEST_F(QrootOnTerminal, ShowsTheTwoRootDialogueCellForCell) {
  ASSERT_TRUE(showsRow(1, "a = "));
  type("1\r3\r2\r");
  const char* const rows[] = {"a = 1", "b = 3", "c = 2", "", "D =  9   - 4 *  1  *  2  =  1 ",
                              "x = (-3  +-  1 ) /  2 ", "x1 = -1 ", "x2 = -2 "};
  for (int r = 0; r < 8; ++r) EXPECT_TRUE(showsRow(r + 1, rows[r])) << "row " << r + 1;
  EXPECT_EQ(exitCode(), 0);
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{9, 1}));
  EXPECT_TRUE(screen_.cursorVisible);
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, ShowsTheNoRootMessageInCyrillic) {
  type("1\r1\r1\r");
  EXPECT_TRUE(waitFor([&] { return screen_.row(7, 30) == U"Нет корней, т.к. D меньше нуля"; }));
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, ReportsAnErrorAndWaitsForAKey) {
  type("0\r0\r5\r");  // typed ahead, before the program has switched the terminal's modes
  EXPECT_TRUE(showsRow(7, "Overflow in module QROOT    at address 0C5E:0150"));
  EXPECT_TRUE(showsRow(9, "Hit any key to return to system"));
  typeUntilTheEnd("x");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, TheBreakKeyEndsTheEntryWithBreak) {
  ASSERT_TRUE(showsRow(1, "a = "));  // Ctrl-C reaches the program as a key only once it has the terminal
  type("1\r7\x03");
  EXPECT_TRUE(showsRow(2, "b = 7*Break*"));
  EXPECT_TRUE(showsRow(3, "Hit any key to return to system"));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

}  // namespace
}  // namespace qroot::testing
