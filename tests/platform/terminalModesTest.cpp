// The terminal's modes on a pseudo-terminal: switched key by key with what was
// typed ahead kept, and put back exactly.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/TerminalModes.h"
#include "platform/TerminalSize.h"

namespace qroot::platform {
namespace {

struct PseudoTerminal {
  int master = -1, slave = -1;
  PseudoTerminal() { EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~PseudoTerminal() {
    ::close(master);
    ::close(slave);
  }
};

TEST(TerminalModes, SwitchesKeyByKeyAndPutsTheFoundModesBackExactly) {
  PseudoTerminal pty;
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave, &before), 0);
  ASSERT_EQ(::write(pty.master, "ab", 2), 2);  // typed ahead, before the switch

  const auto modes = TerminalModes::take(pty.slave);
  ASSERT_TRUE(modes.has_value());
  termios during{};
  ASSERT_EQ(::tcgetattr(pty.slave, &during), 0);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (IXON | ICRNL | INLCR | IGNCR), 0u);
  EXPECT_EQ(during.c_cc[VMIN], 1);

  ASSERT_EQ(::write(pty.master, "\x03\r", 2), 2);  // Ctrl-C and Enter arrive as bytes
  // The terminal passes the bytes on as it gets to them: read until all four came.
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{pty.slave, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    char buffer[8];
    const ssize_t n = ::read(pty.slave, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, std::string("ab\x03\r"));

  modes->restore();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc), 0);
  EXPECT_EQ(cfgetispeed(&before), cfgetispeed(&after));
}

TEST(TerminalModes, AreNotTakenFromWhatIsNoTerminal) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  EXPECT_FALSE(TerminalModes::take(pipeFds[0]).has_value());
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(TerminalSize, IsTheWindowSizeOr25By80) {
  PseudoTerminal pty;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  ASSERT_EQ(::ioctl(pty.slave, TIOCSWINSZ, &size), 0);
  EXPECT_EQ(terminalSize(pty.slave).rows, 30);
  EXPECT_EQ(terminalSize(pty.slave).columns, 100);
  size.ws_row = 0;  // an unset size
  size.ws_col = 0;
  ASSERT_EQ(::ioctl(pty.slave, TIOCSWINSZ, &size), 0);
  EXPECT_EQ(terminalSize(pty.slave).rows, 25);
  EXPECT_EQ(terminalSize(pty.slave).columns, 80);
  EXPECT_EQ(terminalSize(-1).columns, 80);
}

}  // namespace
}  // namespace qroot::platform
