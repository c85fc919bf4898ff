// The real binary in tmux (TERM=tmux-256color), with the keys as a
// multiplexer sends them: the cursor and editing keys, their Ctrl forms, Esc,
// and a whole dialogue; the opening clear, after which what the pane showed
// before is in its scrollback; and keys typed ahead of the end, which the
// shell gets. tmux (3.3) does not answer the question for the cursor style
// (DECRQSS for DECSCUSR) that the tmux-256color entry lets qroot ask: nothing
// comes back, nothing of it shows or enters a line, and the end, which has
// no answer to wait for, leaves the shell every key it did not use.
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

// One tmux server of its own, one window of 80 by 25 running qroot.
class QrootInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
      // In CI the emulator is part of what the project installs: its absence is a failure.
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "tmux is not installed (CI=true)";
      GTEST_SKIP() << "tmux is not installed: the tmux terminal tests are skipped";
    }
    socket_ = "qroot-test-" + std::to_string(::getpid());
  }
  void TearDown() override { run("kill-server"); }

  // qroot in the pane, after the shell command `before`.
  void start(const std::string& before = "true") {
    run("new-session -d -x 80 -y 25 -s qroot \"" + before + "; env LC_ALL=C.UTF-8 " +
        std::string(QROOT_BINARY) + "; echo EXIT=\\$?; sleep 60\"");
  }

  // A shell in the pane, with a plain prompt.
  void startShell() {
    run("new-session -d -x 80 -y 25 -s qroot \"env -i PS1='$ ' LC_ALL=C.UTF-8 TERM=tmux-256color bash --norc "
        "--noprofile -i\"");
  }

  int run(const std::string& arguments) {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  void keys(const std::string& names) { run("send-keys -t qroot " + names); }

  // The pane's rows, or with `history` its scrollback and then its rows.
  std::vector<std::string> capture(bool history = false) {
    std::vector<std::string> rows;
    const std::string from = history ? " -S -" : "";
    FILE* pane = ::popen(("tmux -L " + socket_ + " capture-pane -p" + from + " -t qroot").c_str(), "r");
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

TEST_F(QrootInTmux, EditingKeysAsTmuxSendsThem) {
  start();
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
  start();
  ASSERT_TRUE(showsRow(1, "a ="));
  keys("1 Enter 3 Enter 2 Enter");
  EXPECT_TRUE(showsRow(8, "x2 = -2"));
  EXPECT_TRUE(showsRow(9, "EXIT=0"));
}

TEST_F(QrootInTmux, TheOpeningClearKeepsWhatThePaneShowedInItsScrollback) {
  start("seq -f 'an earlier line %g' 3");
  ASSERT_TRUE(showsRow(1, "a ="));
  const std::vector<std::string> rows = capture(true);
  std::vector<std::string> before;
  for (const std::string& row : rows) {
    if (row.rfind("an earlier line", 0) == 0) before.push_back(row);
  }
  EXPECT_EQ(before,
            (std::vector<std::string>{"an earlier line 1", "an earlier line 2", "an earlier line 3"}));
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[rows.size() - 25], "a =");  // the screen itself is cleared
}

// Keys typed ahead of the end belong to the shell: qroot takes from the
// terminal only the bytes of the keys it uses.
TEST_F(QrootInTmux, KeysTypedAfterTheLastEntryGoToTheShell) {
  startShell();
  ASSERT_TRUE(showsRow(1, "$"));
  keys(std::string("'") + QROOT_BINARY + "' Enter");
  ASSERT_TRUE(showsRow(1, "a ="));
  keys("1 Enter 3 Enter 2 Enter e c h o Space T Y P E D Enter");  // all at once, while qroot waits
  EXPECT_TRUE(showsRow(8, "x2 = -2"));
  EXPECT_TRUE(showsRow(9, "$ echo TYPED"));
  EXPECT_TRUE(showsRow(10, "TYPED"));
}

// ... and so do keys typed before qroot starts, with the command that starts it.
TEST_F(QrootInTmux, KeysTypedBeforeTheStartAndNotUsedGoToTheShell) {
  startShell();
  ASSERT_TRUE(showsRow(1, "$"));
  keys(std::string("'") + QROOT_BINARY + "' Enter 1 Enter 3 Enter 2 Enter e c h o Space T Y P E D Enter");
  EXPECT_TRUE(showsRow(8, "x2 = -2"));
  EXPECT_TRUE(showsRow(9, "$ echo TYPED"));
  EXPECT_TRUE(showsRow(10, "TYPED"));
}

}  // namespace
}  // namespace qroot::testing
