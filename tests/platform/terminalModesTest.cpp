// The terminal's modes on a pseudo-terminal: switched key by key with what was
// typed ahead kept, and put back exactly.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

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
  char read4[4] = {};
  ASSERT_EQ(::read(pty.slave, read4, 4), 4);
  EXPECT_EQ(std::memcmp(read4, "ab\x03\r", 4), 0);

  modes->restore();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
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
