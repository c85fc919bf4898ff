// The real binary in tmux, with the keys as a multiplexer sends them: the
// cursor and editing keys, their Ctrl forms, Esc, and a whole dialogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace qroot::testing {
namespace {

// One tmux server of its own, one window of 80 by 25 running a command.
class TmuxWindow : public ::testing::Test {
 protected:
  void startWindow(const std::string& command) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
      // In CI the emulator is part of what the project installs: its absence is a failure.
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "tmux is not installed (CI=true)";
      GTEST_SKIP() << "tmux is not installed: the tmux terminal tests are skipped";
    }
    socket_ = "qroot-test-" + std::to_string(::getpid());
    run("new-session -d -x 80 -y 25 -s qroot \"" + command + "\"");
  }
  void TearDown() override { run("kill-server"); }

  int run(const std::string& arguments) {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  void keys(const std::string& names) { run("send-keys -t qroot " + names); }

  std::vector<std::string> capture() {
    std::vector<std::string> rows;
    FILE* pane = ::popen(("tmux -L " + socket_ + " capture-pane -p -t qroot").c_str(), "r");
    if (pane == nullptr) return rows;
    char line[512];
    while (std::fgets(line, sizeof line, pane) != nullptr) {
      std::string row(line);
      if (!row.empty() && row.back() == '\n') row.pop_back();
      rows.push_back(row);
    }
    ::pclose(pane);
    return rows;
  }
  // Waits, with a deadline, until row `row` (from 1) reads `text` (trailing blanks aside).
  bool showsRow(std::size_t row, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> rows = capture();
      if (rows.size() >= row && rows[row - 1] == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string socket_;
};

// qroot alone in the window, then its exit status.
class QrootInTmux : public TmuxWindow {
 protected:
  void SetUp() override {
    startWindow("env LC_ALL=C.UTF-8 " + std::string(QROOT_BINARY) + "; echo EXIT=\\$?; sleep 60");
  }
};

// A shell in the window, with a plain prompt.
class ShellInTmux : public TmuxWindow {
 protected:
  void SetUp() override {
    startWindow("env -i PS1='$ ' LC_ALL=C.UTF-8 TERM=screen bash --norc --noprofile -i");
  }
};

TEST_F(QrootInTmux, EditingKeysAsTmuxSendsThem) {
  ASSERT_TRUE(showsRow(1, "a ="));
  keys("1 2 3 4 5 Home Delete End BSpace");  // 2 3 4
  ASSERT_TRUE(showsRow(1, "a = 234"));
  keys("C-Left 9");  // the word's start: 9 overwrites the 2
  ASSERT_TRUE(showsRow(1, "a = 934"));
  keys("IC 8 Left 7");  // Ins: 8 inserted; Left ends insert mode, 7 overwrites the 8
  ASSERT_TRUE(showsRow(1, "a = 9734"));
  keys("Escape");
  ASSERT_TRUE(showsRow(1, "a ="));
  keys("1 2 Tab 3 Enter");
  EXPECT_TRUE(showsRow(1, "a = 12      3"));
  EXPECT_TRUE(showsRow(2, "b ="));
}

TEST_F(QrootInTmux, AWholeDialogueEndsWithTheShellBelowIt) {
  ASSERT_TRUE(showsRow(1, "a ="));
  keys("1 Enter 3 Enter 2 Enter");
  EXPECT_TRUE(showsRow(8, "x2 = -2"));
  EXPECT_TRUE(showsRow(9, "EXIT=0"));
}

// Keys typed ahead of the end belong to the shell: qroot takes from the
// terminal only the bytes of the keys it uses.
TEST_F(ShellInTmux, KeysTypedAfterTheLastEntryGoToTheShell) {
  ASSERT_TRUE(showsRow(1, "$"));
  keys(std::string("'") + QROOT_BINARY + "' Enter");
  ASSERT_TRUE(showsRow(1, "a ="));
  keys("1 Enter 3 Enter 2 Enter e c h o Space T Y P E D Enter");  // all at once, while qroot waits
  EXPECT_TRUE(showsRow(8, "x2 = -2"));
  EXPECT_TRUE(showsRow(9, "$ echo TYPED"));
  EXPECT_TRUE(showsRow(10, "TYPED"));
}

}  // namespace
}  // namespace qroot::testing
