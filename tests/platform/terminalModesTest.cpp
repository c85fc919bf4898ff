// The terminal's modes on a pseudo-terminal: switched key by key with what was
// typed ahead kept, and put back exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/TerminalModes.h"
#include "platform/TerminalSize.h"
#include "tests/support/pseudoTerminal.h"

namespace qroot::platform {
namespace {

using testing::PseudoTerminal;

TEST(TerminalModes, SwitchesKeyByKeyAndPutsTheFoundModesBackExactly) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.opened());
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
  // No line end follows, so in line mode these two bytes are not yet readable; a switch that
  // flushed pending input would lose them, and the read below would show it.
  ASSERT_TRUE(pty.type("ab"));  // typed ahead, before the switch

  const auto modes = TerminalModes::take(pty.slave());
  ASSERT_TRUE(modes.has_value());
  termios during{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &during), 0);
  // With ISIG off Ctrl-C raises no signal, and with ICRNL off Enter stays \r instead of turning
  // into \n.
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (IXON | ICRNL | INLCR | IGNCR), 0u);
  // A blocking read returns as soon as one byte is there.
  EXPECT_EQ(during.c_cc[VMIN], 1);

  ASSERT_TRUE(pty.type("\x03\r"));  // Ctrl-C and Enter arrive as bytes
  // Two bytes typed ahead plus two typed after the switch make 4.
  ASSERT_TRUE(pty.waitForWaiting(4));
  EXPECT_EQ(PseudoTerminal::readAll(pty.slave(), std::chrono::milliseconds(50)), std::string("ab\x03\r"));

  modes->restore();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  // Compared field by field, since termios as a whole may hold padding bytes.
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
  // A pipe end is a valid, open descriptor, but tcgetattr fails on it.
  EXPECT_FALSE(TerminalModes::take(pipeFds[0]).has_value());
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(TerminalSize, IsTheWindowSizeOr25By80) {
  PseudoTerminal pty(30, 100);
  ASSERT_TRUE(pty.opened());
  EXPECT_EQ(terminalSize(pty.slave()).rows, 30);
  EXPECT_EQ(terminalSize(pty.slave()).columns, 100);
  // The size query still succeeds here, so the fallback must also cover zeros.
  ASSERT_TRUE(pty.resize(0, 0));  // an unset size
  EXPECT_EQ(terminalSize(pty.slave()).rows, 25);
  EXPECT_EQ(terminalSize(pty.slave()).columns, 80);
  // No descriptor at all: the query itself fails.
  EXPECT_EQ(terminalSize(-1).columns, 80);
}

}  // namespace
}  // namespace qroot::platform
