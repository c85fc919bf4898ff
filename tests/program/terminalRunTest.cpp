// The real binary on a pseudo-terminal, its screen read through libvterm: the
// worked dialogues cell for cell, the report with its key wait, the break
// key, and the terminal's modes as they were found after every end; under
// several terminfo entries, and at terminals that cannot address the cursor
// (TERM=dumb, unset, or naming no installed entry), where it writes lines
// without one escape sequence; the cursor style the terminal showed before
// the run, put back at the end where the terminal tells it when asked. After
// every test, every control byte the program wrote must belong to a string of
// its terminal's entry, or be the question for the cursor style where the
// entry's Ss is DECSCUSR's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "arith/ArithmeticUnit.h"
#include "tests/support/cyrillicCharsets.h"
#include "tests/support/emulator.h"
#include "tests/support/iconvCharsets.h"
#include "tests/support/listedSequences.h"
#include "tests/support/pseudoTerminal.h"

namespace qroot::testing {
namespace {

std::u32string fromAscii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

class QrootOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.opened());
    ASSERT_EQ(::tcgetattr(pty_.slave(), &before_), 0);
    screen_.feed("\x1b[6 q");  // a cursor style of the user's own, a steady bar, for the end to put back
  }
  // Starts qroot on the terminal, with standard output there or in a file;
  // TERM is term_.
  void start(std::vector<std::string> environment = {"LC_ALL=C.UTF-8"}, const std::string& outputFile = {},
             const std::string& inputFile = {}) {
    if (term_) environment.push_back("TERM=" + *term_);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(pty_.slave(), TIOCSCTTY, 0);
      ::dup2(pty_.slave(), 0);
      ::dup2(pty_.slave(), 1);
      ::dup2(pty_.slave(), 2);
      for (const int signal : ignoredAtStart_) ::signal(signal, SIG_IGN);  // kept across exec
      if (!outputFile.empty()) {
        const int file = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 1);
      }
      if (!inputFile.empty()) {
        const int file = ::open(inputFile.c_str(), O_RDONLY);
        ::dup2(file, 0);
      }
      ::close(pty_.master());
      execQroot(environment);
    }
  }
  // In the child: qroot with only the given environment.
  [[noreturn]] static void execQroot(std::vector<std::string>& environment) {
    const rlimit noCore{0, 0};  // the crash signals' tests leave no core files
    ::setrlimit(RLIMIT_CORE, &noCore);
    char binary[] = QROOT_BINARY;
    char* argv[] = {binary, nullptr};
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    ::execve(binary, argv, envp.data());
    ::_exit(127);
  }
  // Starts qroot as a job-control shell would: the child leads the terminal's
  // session and waits, qroot runs in a process group of its own in the
  // foreground. With its parent in the session, a stop really stops it. pid_ is
  // the shell, which ends as qroot ended; qroot_ is qroot.
  void startUnderAShell() {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(pty_.slave(), TIOCSCTTY, 0);
      const pid_t job = ::fork();
      if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
        ::tcsetpgrp(pty_.slave(), ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        ::dup2(pty_.slave(), 0);
        ::dup2(pty_.slave(), 1);
        ::dup2(pty_.slave(), 2);
        ::close(pty_.master());
        std::vector<std::string> environment{"LC_ALL=C.UTF-8", "TERM=" + term_.value_or("")};
        execQroot(environment);
      }
      ::setpgid(job, job);
      (void)!::write(pipe[1], &job, sizeof job);
      int status = 0;
      while (::waitpid(job, &status, 0) != job) {
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    ::close(pipe[1]);
    ASSERT_EQ(::read(pipe[0], &qroot_, sizeof qroot_), static_cast<ssize_t>(sizeof qroot_));
    ::close(pipe[0]);
  }
  // The state letter of a process, as /proc shows it: 'T' when stopped.
  static char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
  }

  void TearDown() override {
    if (!IsSkipped()) {
      // The terminal's own strings only, for every size it had; with no usable
      // entry, line ends and the bell.
      std::vector<std::string> listed{"\r", "\n", "\a"};
      if (term_ && entryInstalled(*term_)) {
        listed.clear();
        for (const auto& [rows, columns] : sizes_) {
          const std::vector<std::string> forSize = listedSequences(*term_, rows, columns);
          listed.insert(listed.end(), forSize.begin(), forSize.end());
        }
        // The longest first, as listedSequences gives them.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        listed = withCursorStyleQuestion(listed, capabilityOf(*term_, "Ss"));
      }
      EXPECT_EQ(firstUnlistedControl(written_, listed), "") << "TERM=" << term_.value_or("(unset)");
    }
    if (qroot_ > 0 && !ended_) ::kill(qroot_, SIGKILL);
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Feeds what the program writes to the emulator until `ready` holds or the
  // deadline passes.
  bool waitFor(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{pty_.master(), POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
        if (n > 0) take(std::string(buffer, static_cast<std::size_t>(n)));
      }
    }
    return true;
  }
  // What the program wrote, shown, kept, and answered as the terminal answers.
  void take(const std::string& bytes) {
    screen_.feed(bytes);
    written_ += bytes;
    const std::string answers = screen_.answers();
    if (answers_ && !answers.empty()) type(answers);
  }
  // Reads what the ended program left, until nothing more comes.
  void drain() {
    if (pty_.master() < 0) return;
    for (std::string bytes; !(bytes = pty_.written(std::chrono::milliseconds(100))).empty();) take(bytes);
  }
  bool showsRow(int row, const std::string& text) {
    return waitFor(
        [&] { return screen_.row(row, 80) == fromAscii(text + std::string(80 - text.size(), ' ')); });
  }
  void type(const std::string& keys) {
    if (pty_.master() < 0) return;  // the terminal has gone
    ASSERT_TRUE(pty_.type(keys));
  }
  // Keys typed before the program starts, there in the terminal's input when
  // it does. Under the line modes only whole lines count as there.
  void typeBeforeTheStart(const std::string& keys) {
    type(keys);
    const std::size_t lines = keys.rfind('\r') == std::string::npos ? 0 : keys.rfind('\r') + 1;
    EXPECT_TRUE(pty_.waitForWaiting(static_cast<int>(lines)));
    ::usleep(20000);  // the rest, after the last line
  }
  // What the program left in the terminal's input, for the shell after it:
  // read in the modes the program put back, but by bytes, not lines.
  std::string leftForTheShell() {
    termios modes{};
    EXPECT_EQ(::tcgetattr(pty_.slave(), &modes), 0);
    termios byBytes = modes;
    byBytes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    byBytes.c_cc[VMIN] = 0;
    byBytes.c_cc[VTIME] = 0;
    ::tcsetattr(pty_.slave(), TCSANOW, &byBytes);
    std::string left = PseudoTerminal::readAll(pty_.slave(), std::chrono::milliseconds(100));
    ::tcsetattr(pty_.slave(), TCSANOW, &modes);
    return left;
  }
  // The first entry begun: "a = 12" shows, and the entry waits for more keys.
  bool inTheFirstEntry() {
    if (!showsRow(1, "a = ")) return false;
    type("12");
    return showsRow(1, "a = 12");
  }
  // The entry begun above, taken up again: the dialogue runs to its end.
  void finishTheDialogue() {
    type("3\r1\r1\r");
    EXPECT_TRUE(showsRow(1, "a = 123"));
    EXPECT_TRUE(showsRow(5, "D =  1   - 4 *  123  *  1  = -491 "));
    EXPECT_EQ(exitCode(), 0);
    expectModesAsFound();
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
  // Waits for the end, which must come by `signal`.
  void expectEndedBy(int signal) {
    int status = 0;
    ASSERT_TRUE(waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }));
    ended_ = true;
    drain();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  }
  void expectModesAsFound() {
    EXPECT_TRUE(screen_.cursorVisible);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty_.slave(), &after), 0);
    EXPECT_EQ(before_.c_iflag, after.c_iflag);
    EXPECT_EQ(before_.c_oflag, after.c_oflag);
    EXPECT_EQ(before_.c_cflag, after.c_cflag);
    EXPECT_EQ(before_.c_lflag, after.c_lflag);
    EXPECT_EQ(cfgetispeed(&before_), cfgetispeed(&after));
    EXPECT_EQ(cfgetospeed(&before_), cfgetospeed(&after));
    EXPECT_EQ(std::memcmp(before_.c_cc, after.c_cc, sizeof after.c_cc), 0) << "the control characters";
  }

  // What the display changed is undone too: the cursor's style is the one it
  // had before the run where the terminal told it when asked (a terminal that
  // answers, whose entry's Ss is DECSCUSR's), else the entry's Se is its last
  // style; and the whole screen scrolls and wraps (no scroll region left, and
  // autowrap on). The probe writes past the last cell of the bottom row.
  void expectDisplayAsFound() {
    EXPECT_TRUE(screen_.cursorVisible);
    const std::string style = capabilityOf(*term_, "Ss");
    const std::string question = cursorStyleQuestionFor(style);
    if (answers_ && !question.empty() && written_.find(question) != std::string::npos) {
      EXPECT_EQ(screen_.cursorShape, VTERM_PROP_CURSORSHAPE_BAR_LEFT) << hex(written_);
      EXPECT_FALSE(screen_.cursorBlink);
    } else if (!style.empty() && written_.find(" q") != std::string::npos) {
      const std::string own = capabilityOf(*term_, "Se");  // the terminal's own style, last
      EXPECT_EQ(written_.rfind(own), written_.rfind(" q") + 2 - own.size()) << hex(written_);
    }
    const auto [rows, columns] = sizes_.back();
    screen_.feed("\x1b[" + std::to_string(rows) + ";" + std::to_string(columns) + "HAB");
    EXPECT_EQ(screen_.at(rows - 1, columns), U'A') << "the bottom row scrolled up with the whole screen";
    EXPECT_EQ(screen_.at(rows, 1), U'B') << "the write past the last column wrapped";
  }

  // The terminal changes its size; the system tells the program with SIGWINCH.
  // Waits until the program has taken the terminal: its echo is then the
  // program's own, not the line discipline's.
  bool terminalTaken() {
    return waitFor([&] {
      termios modes{};
      return ::tcgetattr(pty_.slave(), &modes) == 0 && (modes.c_lflag & ECHO) == 0;
    });
  }
  // The path of the terminal's program side, for opening it anew.
  std::string terminalPath() const { return pty_.slavePath(); }
  void resizeTerminal(unsigned short rows, unsigned short columns) {
    drain();  // what was drawn at the old size is taken in at that size
    screen_.resize(rows, columns);
    sizes_.emplace_back(rows, columns);
    ASSERT_TRUE(pty_.resize(rows, columns));
  }

  // The terminal's other side goes: a hang-up.
  void closeTerminal() { pty_.hangUp(); }

  Emulator screen_{25, 80, true};
  std::optional<std::string> term_ = "xterm-256color";  // nothing: TERM unset
  std::string written_;                                 // every byte the program wrote to the terminal
  bool answers_ = true;  // the terminal answers what it is asked, as libvterm does
  pid_t pid_ = -1;
  pid_t qroot_ = -1;  // under a shell
  bool ended_ = false;
  std::vector<int> ignoredAtStart_;  // signals the program starts with ignored

 private:
  PseudoTerminal pty_;
  std::vector<std::pair<int, int>> sizes_{{25, 80}};  // the terminal's, the last one now
  int exitStatus_ = 0;
  termios before_{};
};

struct WorkedDialogue {
  const char* name;
  const char* keys;
  std::vector<std::string> rows;
};

const WorkedDialogue workedDialogues[] = {
    {"TwoRoots",
     "1\r3\r2\r",
     {"a = 1", "b = 3", "c = 2", "", "D =  9   - 4 *  1  *  2  =  1 ", "x = (-3  +-  1 ) /  2 ", "x1 = -1 ",
      "x2 = -2 "}},
    {"OneRoot",
     "1\r2\r1\r",
     {"a = 1", "b = 2", "c = 1", "", "D =  4   - 4 *  1  *  1  =  0 ", "", "x = -2  /  2 ", " x = -1 "}},
    {"NoRoots", "1\r1\r1\r", {"a = 1", "b = 1", "c = 1", "", "D =  1   - 4 *  1  *  1  = -3 ", ""}},
};

class WorkedDialogues : public QrootOnTerminal, public ::testing::WithParamInterface<WorkedDialogue> {};

TEST_P(WorkedDialogues, ShowCellForCellWithTheShellBelowTheLastLine) {
  const WorkedDialogue& d = GetParam();
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type(d.keys);
  EXPECT_EQ(exitCode(), 0);
  const int lastRow = d.rows.size() == 6 ? 7 : 8;  // the no-root message is row 7
  for (std::size_t r = 0; r < d.rows.size(); ++r)
    EXPECT_TRUE(showsRow(static_cast<int>(r) + 1, d.rows[r])) << "row " << r + 1;
  for (int r = lastRow + 1; r <= 25; ++r) EXPECT_TRUE(showsRow(r, "")) << "row " << r;
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{lastRow + 1, 1}));
  expectModesAsFound();
}

INSTANTIATE_TEST_SUITE_P(OnTheTerminal, WorkedDialogues, ::testing::ValuesIn(workedDialogues),
                         [](const auto& dialogue) { return std::string(dialogue.param.name); });

TEST_F(QrootOnTerminal, ShowsTheNoRootMessageInCyrillic) {
  start();
  type("1\r1\r1\r");
  EXPECT_TRUE(waitFor([&] { return screen_.row(7, 30) == U"Нет корней, т.к. D меньше нуля"; }));
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, ReportsAnErrorAndWaitsForAKey) {
  // 0/0 in x = -b / (a*2): at the check point after the store, or at the divide.
  const bool hardware = arith::chooseFaultDelivery(false) == arith::FaultDelivery::Hardware;
  const std::string location = hardware ? "0C5E:0150" : "0C5E:0146";
  start();
  type("0\r0\r5\r");  // typed ahead, before the program has switched the terminal's modes
  EXPECT_TRUE(showsRow(7, "Overflow in module QROOT    at address " + location));
  EXPECT_TRUE(showsRow(9, "Hit any key to return to system"));
  typeUntilTheEnd("x");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, TheBreakKeyEndsTheEntryWithBreak) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));  // Ctrl-C reaches the program as a key only once it has the terminal
  type("1\r7\x03");
  EXPECT_TRUE(showsRow(2, "b = 7*Break*"));
  EXPECT_TRUE(showsRow(3, "Hit any key to return to system"));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, RefusedLinesScrollTheViewportWhileTheKeyLineStays) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("\x14");  // Ctrl-T: the key line on row 25
  std::string keyLine(80, ' ');
  for (int key = 1; key <= 9; ++key)
    keyLine[static_cast<std::size_t>(key - 1) * 8] = static_cast<char>('0' + key);
  keyLine.replace(72, 2, "10");
  EXPECT_TRUE(showsRow(25, keyLine));
  for (int i = 0; i < 9; ++i) type("x\r");  // each refusal takes three rows: 27 rows and a prompt
  EXPECT_TRUE(showsRow(24, "a = "));
  EXPECT_TRUE(showsRow(23, "Redo from start"));
  EXPECT_TRUE(showsRow(22, ""));
  EXPECT_TRUE(showsRow(21, "a = x"));
  EXPECT_TRUE(showsRow(25, keyLine));
  type("\x14");
  EXPECT_TRUE(showsRow(25, ""));
}

TEST_F(QrootOnTerminal, AnEntryReachingTheLastColumnWrapsAndInsertModeShowsABlock) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type(std::string(76, '1'));  // the prompt and the entry fill row 1 exactly
  EXPECT_TRUE(showsRow(1, "a = " + std::string(76, '1')));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{2, 1}; }));
  type("\x1b[2~");  // Ins
  EXPECT_TRUE(waitFor([&] { return screen_.cursorShape == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  type("\x1b[D");  // Left switches insert mode off again
  EXPECT_TRUE(waitFor([&] { return screen_.cursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 80}; }));
}

TEST_F(QrootOnTerminal, WithStandardOutputInAFileTheEntriesShowOnTheTerminal) {
  const std::string output = ::testing::TempDir() + "qroot-terminal-output";
  start({"LC_ALL=C.UTF-8"}, output);
  type("1\r");
  EXPECT_TRUE(showsRow(1, "1"));
  type("3\r2\r");
  EXPECT_TRUE(showsRow(3, "2"));
  EXPECT_EQ(exitCode(), 0);
  std::ifstream file(output, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_EQ(bytes.str(),
            "a = 1\r\nb = 3\r\nc = 2\r\n\r\nD =  9   - 4 *  1  *  2  =  1 \r\n"
            "x = (-3  +-  1 ) /  2 \r\nx1 = -1 \r\nx2 = -2 \r\n");
  expectModesAsFound();
}

// Standard input the terminal opened for reading only, standard output a
// file: the entries still show on the terminal.
TEST_F(QrootOnTerminal, WithStandardInputReadOnlyTheEntriesStillShow) {
  const std::string output = ::testing::TempDir() + "qroot-terminal-output-readonly";
  start({"LC_ALL=C.UTF-8"}, output, terminalPath());
  ASSERT_TRUE(terminalTaken());
  type("1\r3\r");
  EXPECT_TRUE(showsRow(1, "1"));
  EXPECT_TRUE(showsRow(2, "3"));
  type("2\r");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

// With standard output in a file and the keyboard at a terminal, the print
// statement's fit rule uses the terminal's width.
TEST_F(QrootOnTerminal, WithStandardOutputInAFileTheFitRuleUsesTheTerminalsWidth) {
  resizeTerminal(25, 40);
  const std::string output = ::testing::TempDir() + "qroot-terminal-output-40";
  start({"LC_ALL=C.UTF-8"}, output);
  type("1.234567\r7.654321\r.1234567\r");
  EXPECT_EQ(exitCode(), 0);
  std::ifstream file(output, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  // At 80 columns the D line and the formula line would each be one line.
  EXPECT_EQ(bytes.str(),
            "a = 1.234567\r\nb = 7.654321\r\nc = .1234567\r\n\r\n"
            "D =  58.58863   - 4 *  1.234567  * \r\n .1234567  =  57.97897 \r\n"
            "x = (-7.654321  +-  7.614392 ) / \r\n 2.469134 \r\nx1 = -1.617122E-02 \r\nx2 = -6.183833 \r\n");
}

// An 8-bit Cyrillic locale, made for the test: the message reaches the
// terminal in its charset byte for byte, and a typed capital (the message's
// "Н", at 0x8D in code page 866) is echoed in the same bytes.
class InACyrillicLocale : public QrootOnTerminal, public ::testing::WithParamInterface<CyrillicCharset> {};

TEST_P(InACyrillicLocale, ShowsTheNoRootMessageAndATypedCapitalInTheCharset) {
  const CyrillicCharset& charset = GetParam();
  const std::string locale = std::string("ru_RU.") + charset.name;
  const std::string locales = ::testing::TempDir() + "qroot-locales";
  const std::string make = "localedef -i ru_RU -f " + std::string(charset.name) + " " + locales + "/" +
                           locale + " >/dev/null 2>&1";
  if (std::system(("mkdir -p " + locales + " && " + make).c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make " << locale;
  if (!iconvConverts(charset.name)) GTEST_SKIP() << iconvLacks(charset.name);
  start({"LOCPATH=" + locales, "LC_ALL=" + locale});
  const std::string capital = charset.noRootMessage.substr(0, 1);
  ASSERT_TRUE(showsRow(1, "a = "));
  type(capital + "\r");
  ASSERT_TRUE(showsRow(3, "Redo from start"));
  type("1\r1\r1\r");
  EXPECT_EQ(exitCode(), 0);
  const std::size_t prompt = written_.find("a = ");
  const std::string echo = written_.substr(prompt, written_.find("Redo from start") - prompt);
  EXPECT_NE(echo.find(capital), std::string::npos) << hex(echo);
  EXPECT_NE(written_.find(charset.noRootMessage), std::string::npos) << hex(written_);
  expectModesAsFound();
}

INSTANTIATE_TEST_SUITE_P(EightBit, InACyrillicLocale, ::testing::ValuesIn(cyrillicCharsets),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(QrootOnTerminal, EditingKeysOnALongLineAcrossTheWrap) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type(std::string(90, '1'));  // 76 on row 1, 14 on row 2
  type(
      "\x1b[H"
      "\x1b[3~"
      "\x1b[F"
      "\x7f");  // Home, Del, End, Backspace: 88 left
  EXPECT_TRUE(showsRow(1, "a = " + std::string(76, '1')));
  EXPECT_TRUE(showsRow(2, std::string(12, '1')));
  type(" 23 45\x1b[1;5D\x1b[1;5D\x05");  // two words left, Ctrl-E: the line ends before 23
  EXPECT_TRUE(showsRow(2, std::string(12, '1') + " "));
  type("\t9\x1b");  // Tab to place 96, then Esc erases it all
  EXPECT_TRUE(showsRow(1, "a = "));
  EXPECT_TRUE(showsRow(2, ""));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 5}; }));
}

TEST_F(QrootOnTerminal, RedirectedInputShowsOnTheScreenUntilItsEnd) {
  const std::string input = ::testing::TempDir() + "qroot-terminal-input";
  std::ofstream(input, std::ios::binary) << "1\r3\r";
  start({"LC_ALL=C.UTF-8"}, {}, input);
  EXPECT_EQ(exitCode(), 0);  // no key wait: standard input is not the console
  EXPECT_TRUE(showsRow(1, "a = 1"));
  EXPECT_TRUE(showsRow(2, "b = 3"));
  EXPECT_TRUE(showsRow(3, "c = "));
  EXPECT_TRUE(showsRow(4, "Input past end of file in module QROOT    at address 0C5E:004C"));
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{5, 1}));
  expectModesAsFound();
}

TEST_F(QrootOnTerminal, ABellKeyRingsTheTerminalsBell) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("\x07");
  EXPECT_TRUE(waitFor([&] { return screen_.bells == 1; }));
}

struct NamedSignal {
  int number;
  const char* name;
};

void PrintTo(const NamedSignal& signal, std::ostream* out) { *out << signal.name; }

class TerminatingSignal : public QrootOnTerminal, public ::testing::WithParamInterface<NamedSignal> {};

// With the key line on and the Viewport scrolled (its scroll region set), in
// the middle of an entry: the end by the signal leaves what the normal end
// leaves, the key line's row blank and the cursor at the entry's place.
TEST_P(TerminatingSignal, PutsTheTerminalBackAsTheNormalEndAndEndsTheProcessAsItWould) {
  const int signal = GetParam().number;
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("\x14");  // Ctrl-T
  for (int i = 0; i < 9; ++i) type("x\r");
  type("12");
  ASSERT_TRUE(showsRow(24, "a = 12"));
  ASSERT_TRUE(waitFor([&] { return screen_.at(25, 1) == U'1'; }));
  ::kill(pid_, signal);
  expectEndedBy(signal);
  EXPECT_TRUE(showsRow(25, "")) << "the key line's row";
  EXPECT_TRUE(showsRow(24, "a = 12"));
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{24, 7}));
  expectModesAsFound();
  expectDisplayAsFound();
}

// Every signal whose default action ends the process, the crash signals sent
// from outside among them.
INSTANTIATE_TEST_SUITE_P(
    DuringAnEntry, TerminatingSignal,
    ::testing::Values(
        NamedSignal{SIGTERM, "SIGTERM"}, NamedSignal{SIGHUP, "SIGHUP"}, NamedSignal{SIGQUIT, "SIGQUIT"},
        NamedSignal{SIGINT, "SIGINT"}, NamedSignal{SIGUSR1, "SIGUSR1"}, NamedSignal{SIGUSR2, "SIGUSR2"},
        NamedSignal{SIGALRM, "SIGALRM"}, NamedSignal{SIGVTALRM, "SIGVTALRM"}, NamedSignal{SIGPROF, "SIGPROF"},
        NamedSignal{SIGXCPU, "SIGXCPU"}, NamedSignal{SIGXFSZ, "SIGXFSZ"}, NamedSignal{SIGSYS, "SIGSYS"},
        NamedSignal{SIGSTKFLT, "SIGSTKFLT"}, NamedSignal{SIGPWR, "SIGPWR"}, NamedSignal{SIGIO, "SIGIO"},
        NamedSignal{SIGTRAP, "SIGTRAP"}, NamedSignal{SIGRTMIN, "SIGRTMIN"}, NamedSignal{SIGRTMAX, "SIGRTMAX"},
        NamedSignal{SIGSEGV, "SIGSEGV"}, NamedSignal{SIGABRT, "SIGABRT"}, NamedSignal{SIGBUS, "SIGBUS"},
        NamedSignal{SIGFPE, "SIGFPE"}, NamedSignal{SIGILL, "SIGILL"}),
    [](const ::testing::TestParamInfo<NamedSignal>& signal) { return std::string(signal.param.name); });

// A signal ignored when the program started (a job started with SIGINT and
// SIGHUP ignored, as nohup and a shell's background jobs do) stays ignored:
// the dialogue goes on.
TEST_F(QrootOnTerminal, ASignalIgnoredAtTheStartStaysIgnored) {
  ignoredAtStart_ = {SIGINT, SIGHUP, SIGUSR1, SIGTSTP};
  start();
  ASSERT_TRUE(inTheFirstEntry());
  for (const int signal : ignoredAtStart_) ::kill(pid_, signal);
  finishTheDialogue();
}

// After a resize that the program has not yet taken in (here, while it was
// stopped by SIGSTOP, which no handler sees), an end by a signal puts back
// the whole screen's scrolling for the height the terminal has then.
TEST_F(QrootOnTerminal, AnEndByASignalAfterAResizePutsBackScrollingForTheNewHeight) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  for (int i = 0; i < 9; ++i) type("x\r");  // scrolled: the scroll region set
  ASSERT_TRUE(showsRow(24, "a = "));
  ::kill(pid_, SIGSTOP);
  ASSERT_TRUE(waitFor([&] { return processState(pid_) == 'T'; }));
  resizeTerminal(40, 80);
  ::kill(pid_, SIGTERM);  // taken before the resize once the process goes on
  ::kill(pid_, SIGCONT);
  expectEndedBy(SIGTERM);
  expectModesAsFound();
  expectDisplayAsFound();
}

// Under a shell, a stop really stops qroot: the terminal is as it was found
// while it is stopped; on the continue the modes are taken again and the
// screen is drawn anew, and the entry goes on where it was.
TEST_F(QrootOnTerminal, StoppedTheTerminalIsPutBackAndContinuedTheEntryGoesOn) {
  startUnderAShell();
  ASSERT_TRUE(inTheFirstEntry());
  type("\x14");  // Ctrl-T: the key line, which the stop blanks as an end does
  ASSERT_TRUE(waitFor([&] { return screen_.at(25, 1) == U'1'; }));
  ::kill(qroot_, SIGTSTP);
  ASSERT_TRUE(waitFor([&] { return processState(qroot_) == 'T'; }));
  drain();
  EXPECT_TRUE(showsRow(25, "")) << "the key line's row while stopped";
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{1, 7}));
  expectModesAsFound();
  expectDisplayAsFound();
  ::kill(qroot_, SIGCONT);
  ASSERT_TRUE(showsRow(1, "a = 12"));  // drawn anew over the probe's marks
  ASSERT_TRUE(waitFor([&] { return screen_.at(25, 1) == U'1' && screen_.at(25, 2) == U' '; }));
  finishTheDialogue();
}

// A stop puts the terminal back and a continue takes it again and draws the
// screen anew. Here the program's process group has no parent in its session,
// so the system drops the stop itself: the program must then go on with the
// terminal taken again at once.
TEST_F(QrootOnTerminal, AfterAStopTheEntryGoesOnWithTheTerminalTakenAgain) {
  start();
  ASSERT_TRUE(inTheFirstEntry());
  const auto redraws = [&] {  // each whole drawing starts by switching autowrap off
    std::size_t count = 0;
    for (std::size_t at = written_.find("\x1b[?7l"); at != std::string::npos;
         at = written_.find("\x1b[?7l", at + 1))
      ++count;
    return count;
  };
  ASSERT_EQ(redraws(), 1u);
  ::kill(pid_, SIGTSTP);
  ::kill(pid_, SIGCONT);
  ASSERT_TRUE(waitFor([&] { return redraws() >= 2; }));  // taken again and drawn anew
  finishTheDialogue();
  expectDisplayAsFound();
}

// The size read at the start stays the screen's: a resize in the middle of an
// entry changes nothing of the run.
TEST_F(QrootOnTerminal, AResizeDuringAnEntryChangesNothing) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("1");
  ASSERT_TRUE(showsRow(1, "a = 1"));
  resizeTerminal(20, 60);
  type("\r3\r");
  ASSERT_TRUE(showsRow(2, "b = 3"));
  resizeTerminal(40, 132);
  type("2\r");
  EXPECT_EQ(exitCode(), 0);
  EXPECT_TRUE(showsRow(5, "D =  9   - 4 *  1  *  2  =  1 "));
  EXPECT_TRUE(showsRow(8, "x2 = -2 "));
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{9, 1}));
  expectModesAsFound();
}

// A terminal made smaller shows the window of the screen that holds the
// cursor, its rows ending at the cursor's row and its columns from 1 (the
// cursor's column fits), drawn anew; made larger again, the whole screen.
TEST_F(QrootOnTerminal, ASmallerTerminalShowsTheWindowAroundTheCursor) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  for (int i = 0; i < 4; ++i) type("x\r");  // each refusal takes three rows
  type("12");
  ASSERT_TRUE(showsRow(13, "a = 12"));
  const auto window = [&](int rows, int columns, const std::vector<std::string>& expected) {
    return waitFor([&] {
      for (int row = 1; row <= rows; ++row) {
        std::string text = expected[static_cast<std::size_t>(row - 1)];
        text.resize(static_cast<std::size_t>(columns), ' ');
        if (screen_.row(row, columns) != fromAscii(text)) return false;
      }
      return true;
    });
  };
  std::vector<std::string> rows;  // the screen's rows 4 to 13
  for (int i = 0; i < 3; ++i) rows.insert(rows.end(), {"a = x", "", "Redo from start"});
  rows.insert(rows.end(), "a = 12");
  resizeTerminal(10, 12);
  EXPECT_TRUE(window(10, 12, rows)) << "rows 4 to 13, columns 1 to 12";
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{10, 7}; }));
  type("3");
  EXPECT_TRUE(waitFor([&] { return screen_.row(10, 12) == U"a = 123     "; }));
  resizeTerminal(25, 80);
  EXPECT_TRUE(showsRow(1, "a = x"));
  EXPECT_TRUE(showsRow(13, "a = 123"));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{13, 8}; }));
  type("\r1\r1\r");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
}

// A terminal too small for a screen at the start shows what fits of one.
TEST_F(QrootOnTerminal, ATerminalTooSmallForAScreenShowsWhatFits) {
  resizeTerminal(1, 6);
  start();
  EXPECT_TRUE(waitFor([&] { return screen_.row(1, 6) == U"a =   "; }));
  type("1\r");
  EXPECT_TRUE(waitFor([&] { return screen_.row(1, 6) == U"b =   "; }));
  type("3\r2\r");
  EXPECT_EQ(exitCode(), 0);
}

TEST_F(QrootOnTerminal, ATerminalThatGoesAwayInTheMiddleOfAnEntryEndsTheProgram) {
  start();
  ASSERT_TRUE(inTheFirstEntry());
  closeTerminal();
  int status = 0;
  EXPECT_TRUE(waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }));
  ended_ = true;
}

// The NO87 text goes into the screen like any other output, so the opening
// clear wipes all of it.
TEST_F(QrootOnTerminal, TheNo87TextIsClearedWithTheScreen) {
  start({"LC_ALL=C.UTF-8", "NO87=hello"});
  EXPECT_TRUE(showsRow(1, "a = "));
  EXPECT_TRUE(showsRow(2, ""));
}

// What the error and break ends write is in the screen: a stop and a continue
// during their key wait draw it again, with the cursor still hidden.
class EndsKeyWait : public QrootOnTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(EndsKeyWait, ShowsTheEndWithTheCursorHiddenAndAContinueRedrawsIt) {
  const bool breakEnd = GetParam();
  startUnderAShell();
  ASSERT_TRUE(showsRow(1, "a = "));
  std::vector<std::pair<int, std::string>> rows;
  if (breakEnd) {
    type("1\r7\x03");
    rows = {{2, "b = 7*Break*"}, {3, "Hit any key to return to system"}};
  } else {
    type("0\r0\r5\r");
    const std::string report = "Overflow in module QROOT    at address 0C5E:";
    ASSERT_TRUE(waitFor([&] { return screen_.row(7, 80).substr(0, report.size()) == fromAscii(report); }));
    const std::u32string shown = screen_.row(7, 80);
    std::string reportRow(shown.begin(), shown.end());  // ASCII: the location's digits
    reportRow.erase(reportRow.find_last_not_of(' ') + 1);
    rows = {{7, reportRow}, {9, "Hit any key to return to system"}};
  }
  for (const auto& [row, text] : rows) ASSERT_TRUE(showsRow(row, text)) << row;
  EXPECT_TRUE(waitFor([&] { return !screen_.cursorVisible; }));
  ::kill(qroot_, SIGTSTP);
  ASSERT_TRUE(waitFor([&] { return processState(qroot_) == 'T'; }));
  drain();
  expectDisplayAsFound();  // its probe writes over the rows
  const std::size_t before = written_.size();
  ::kill(qroot_, SIGCONT);
  ASSERT_TRUE(waitFor([&] { return written_.find("\x1b[?7l", before) != std::string::npos; }));
  for (const auto& [row, text] : rows) EXPECT_TRUE(showsRow(row, text)) << row;
  EXPECT_TRUE(waitFor([&] { return !screen_.cursorVisible; }));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(ErrorAndBreak, EndsKeyWait, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& end) {
                           return end.param ? "Break" : "Error";
                         });

// A resize during the end's key wait draws the screen anew, and the end
// still puts back the cursor style that the terminal reported.
TEST_F(QrootOnTerminal, AResizeDuringTheEndsKeyWaitKeepsTheCursorStyleToPutBack) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("1\r7\x03");
  ASSERT_TRUE(showsRow(3, "Hit any key to return to system"));
  ASSERT_EQ(screen_.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);  // the entry's
  resizeTerminal(30, 90);
  const std::u32string hit = fromAscii("Hit any key to return to system");
  ASSERT_TRUE(waitFor([&] { return screen_.row(3, 90).substr(0, hit.size()) == hit; }));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
  expectModesAsFound();
  expectDisplayAsFound();
}

// Keys typed before the start that the dialogue does not take are the
// shell's: the terminal is asked nothing, so no answer can follow them.
TEST_F(QrootOnTerminal, KeysTypedBeforeTheStartAreLeftToTheShellWithNothingAfterThem) {
  typeBeforeTheStart("1\r3\r2\rzz");
  start();
  EXPECT_EQ(exitCode(), 0);
  EXPECT_TRUE(showsRow(8, "x2 = -2 "));
  EXPECT_EQ(written_.find("\x1bP"), std::string::npos) << hex(written_);
  EXPECT_EQ(hex(leftForTheShell()), hex("zz"));
  expectModesAsFound();
}

// On a narrow terminal the report wraps like any output: its location is
// kept on the next row.
TEST_F(QrootOnTerminal, OnFortyColumnsTheReportWrapsWithItsLocation) {
  resizeTerminal(25, 40);
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("0\r0\r5\r");
  EXPECT_TRUE(showsRow(7, "Overflow in module QROOT    at address 0"));
  EXPECT_TRUE(waitFor([&] { return screen_.row(8, 80).substr(0, 4) == U"C5E:"; }));
  EXPECT_TRUE(showsRow(10, "Hit any key to return to system"));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
}

// Moving right onto the first cell of a continuation row shows the cursor
// there, never past the last column of the row above.
TEST_F(QrootOnTerminal, MovingRightOntoAContinuationRowShowsTheCursorOnIt) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type(std::string(78, '1'));
  ASSERT_TRUE(showsRow(2, "11"));
  type("\x1b[D\x1b[D\x1b[D");
  ASSERT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 80}; }));
  type("\x1b[C");
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{2, 1}; }));
  type("\x1b[C");
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{2, 2}; }));
  EXPECT_TRUE(showsRow(1, "a = " + std::string(76, '1')));
  EXPECT_TRUE(showsRow(2, "11"));
}

// Key sequences that terminals send for keys the key table does not name, or
// for no key at all, typed in the middle of the entry 12345: each acts as the
// key it is, and no byte of it enters the line. An x typed after it shows
// where the edit place stands and that the line is as it was.
struct KeyCorner {
  const char* name;
  const char* bytes;
  int bells;
};

const KeyCorner keyCorners[] = {
    {"AltLeftAfterAnEscIsIgnored", "\x1b\x1b[D", 0},  // as rxvt and PuTTY send it
    {"OlderShiftF1Beeps", "\x1bO2P", 1},              // Shift-F1, as an older xterm sends it
    {"X10MouseReportIsNoKey", "\x1b[M !!", 0},        // a click at the top left corner
    {"CtrlDelIsIgnored", "\x1b[3;5~", 0},             // Ctrl-Del, not Del
    // the answers to the question for the cursor style, long after it
    {"ACursorStyleAnswerIsNoKey", "\x1bP1$r4 q\x1b\\", 0},
    {"AnInvalidAnswerIsNoKey", "\x1bP0$r\x1b\\", 0},
};

void PrintTo(const KeyCorner& corner, std::ostream* out) { *out << corner.name; }

class KeyCorners : public QrootOnTerminal, public ::testing::WithParamInterface<KeyCorner> {};

TEST_P(KeyCorners, ActAsTheKeyTheyAreAndTypeNothing) {
  const KeyCorner& corner = GetParam();
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("12345\x1b[D\x1b[D");
  ASSERT_TRUE(showsRow(1, "a = 12345"));
  ASSERT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 8}; }));
  type(corner.bytes);
  type("x");  // overwrites the 4
  EXPECT_TRUE(showsRow(1, "a = 123x5"));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 9}; }));
  EXPECT_EQ(screen_.bells, corner.bells);
}

INSTANTIATE_TEST_SUITE_P(OnTheTerminal, KeyCorners, ::testing::ValuesIn(keyCorners),
                         [](const auto& corner) { return std::string(corner.param.name); });

// Whether the end has the terminal's answer to the question for the cursor
// style: read among the keys (every other test), never given, or never asked
// for, since keys were typed before the start. Without it the end sends the
// entry's Se; a terminal that never answers is waited for no longer than the
// deadline (the end comes).
struct AnswerCase {
  const char* name;
  bool answers;
  bool typedBeforeTheStart;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class TheCursorStylesAnswer : public QrootOnTerminal, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TheCursorStylesAnswer, DecidesTheStyleAtTheEnd) {
  const AnswerCase& c = GetParam();
  answers_ = c.answers;
  if (c.typedBeforeTheStart) typeBeforeTheStart("1\r3\r2\r");
  start();
  if (!c.typedBeforeTheStart) {
    ASSERT_TRUE(showsRow(1, "a = "));
    type("1\r3\r2\r");
  }
  EXPECT_EQ(exitCode(), 0);
  EXPECT_TRUE(showsRow(8, "x2 = -2 "));
  expectModesAsFound();
  expectDisplayAsFound();
}

INSTANTIATE_TEST_SUITE_P(OnTheTerminal, TheCursorStylesAnswer,
                         ::testing::Values(AnswerCase{"NotAskedBehindKeysTypedBeforeTheStart", true, true},
                                           AnswerCase{"NeverGivenWithKeysTypedBeforeTheStart", false, true},
                                           AnswerCase{"NeverGiven", false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// The keyboard on another terminal than the screen's: the screen's terminal
// is asked nothing, since its answer would never reach the keyboard.
TEST_F(QrootOnTerminal, WithTheKeyboardOnAnotherTerminalTheScreensIsAskedNothing) {
  const PseudoTerminal other;
  ASSERT_TRUE(other.opened());
  start({"LC_ALL=C.UTF-8"}, {}, other.slavePath());
  ASSERT_TRUE(showsRow(1, "a = "));
  ASSERT_TRUE(other.type("1\r3\r2\r"));
  EXPECT_EQ(exitCode(), 0);
  EXPECT_TRUE(showsRow(8, "x2 = -2 "));
  EXPECT_EQ(written_.find("\x1bP"), std::string::npos) << hex(written_);
}

// The dialogue, a scroll under the key line, insert mode and the wrap, at the
// terminals of several entries: the cells as the model has them, and the
// cursor's shapes in the entry's own sequences (Ss, or cvvis and cnorm as on
// the Linux console, or none).
class OnEveryTerminal : public QrootOnTerminal, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    term_ = GetParam();
    QROOT_NEED_TERMINFO_ENTRY(GetParam());
    QrootOnTerminal::SetUp();
  }
};

TEST_P(OnEveryTerminal, TheWorkedDialogueCellForCell) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("1\r3\r2\r");
  EXPECT_EQ(exitCode(), 0);
  const WorkedDialogue& d = workedDialogues[0];
  for (std::size_t r = 0; r < d.rows.size(); ++r)
    EXPECT_TRUE(showsRow(static_cast<int>(r) + 1, d.rows[r])) << "row " << r + 1;
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{9, 1}));
  expectModesAsFound();
  expectDisplayAsFound();
}

TEST_P(OnEveryTerminal, RefusedLinesScrollUnderTheKeyLine) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("\x14");  // Ctrl-T
  EXPECT_TRUE(waitFor([&] { return screen_.at(25, 73) == U'1'; }));
  for (int i = 0; i < 9; ++i) type("x\r");
  EXPECT_TRUE(showsRow(24, "a = "));
  EXPECT_TRUE(showsRow(23, "Redo from start"));
  EXPECT_TRUE(showsRow(21, "a = x"));
  EXPECT_EQ(screen_.at(25, 1), U'1');
  type("\x14\x03");  // the key line off, and the break: its report scrolls the Viewport once more
  EXPECT_TRUE(showsRow(23, "a = *Break*"));
  EXPECT_TRUE(showsRow(24, "Hit any key to return to system"));
  EXPECT_TRUE(showsRow(25, ""));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
  expectDisplayAsFound();
}

TEST_P(OnEveryTerminal, InsertModeAndTheWrapInTheEntrysOwnCursorShapes) {
  const std::string style = capabilityOf(GetParam(), "Ss");
  const std::string veryVisible = capabilityOf(GetParam(), "cvvis");
  const std::string normal = capabilityOf(GetParam(), "cnorm");
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type(std::string(76, '1'));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{2, 1}; }));
  std::size_t from = written_.size();
  type("\x1b[2~");  // Ins
  if (!style.empty()) {
    EXPECT_TRUE(waitFor([&] { return screen_.cursorShape == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  } else if (!veryVisible.empty()) {
    EXPECT_TRUE(waitFor([&] { return written_.find(veryVisible, from) != std::string::npos; }));
  }
  from = written_.size();
  type("\x1b[D");  // Left switches insert mode off again
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 80}; }));
  if (!style.empty()) {  // the shape comes in a write of its own, after the move
    EXPECT_TRUE(waitFor([&] { return screen_.cursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
  } else if (!veryVisible.empty()) {
    EXPECT_TRUE(waitFor([&] { return written_.find(normal, from) != std::string::npos; }));
  }
  type("9");
  EXPECT_TRUE(showsRow(1, "a = " + std::string(75, '1') + "9"));
  type(
      "\x15"
      "1\r3\r2\r");  // Ctrl-U erases the line
  EXPECT_TRUE(showsRow(8, "x2 = -2 "));
  EXPECT_EQ(exitCode(), 0);
  expectDisplayAsFound();
}

INSTANTIATE_TEST_SUITE_P(Terminals, OnEveryTerminal,
                         ::testing::Values("xterm-256color", "screen", "tmux-256color", "linux", "vt100"),
                         [](const ::testing::TestParamInfo<const char*>& term) {
                           std::string name;
                           for (const char c : std::string(term.param))
                             name += std::isalnum(c) != 0 ? c : '_';
                           return name;
                         });

// A terminal that cannot address its cursor: the dialogue as lines, the
// entry echoed as it is typed and written again after a carriage return when
// it is edited, and not one escape sequence.
class OnAPlainTerminal : public QrootOnTerminal, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (GetParam() == nullptr) {
      term_.reset();
    } else {
      term_ = GetParam();
    }
    if (term_ == "dumb") QROOT_NEED_TERMINFO_ENTRY("dumb");
    QrootOnTerminal::SetUp();
  }
  void expectNoEscape() { EXPECT_EQ(written_.find('\x1b'), std::string::npos) << hex(written_); }
};

TEST_P(OnAPlainTerminal, TheDialogueIsWrittenAsLines) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("1\r3\r2\r");
  EXPECT_EQ(exitCode(), 0);
  std::string lines = written_;
  lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
  EXPECT_EQ(
      lines,
      "a = 1\nb = 3\nc = 2\n\nD =  9   - 4 *  1  *  2  =  1\nx = (-3  +-  1 ) /  2\nx1 = -1\nx2 = -2\n");
  expectNoEscape();
  expectModesAsFound();
}

TEST_P(OnAPlainTerminal, AnEditAndTheBreakKeyShowAsOnAScreen) {
  start();
  ASSERT_TRUE(showsRow(1, "a = "));
  type("123\x7f");
  EXPECT_TRUE(showsRow(1, "a = 12"));
  type("\x1b[D\x1b[D9");  // two places left, 9 overwrites the 1
  EXPECT_TRUE(showsRow(1, "a = 92"));
  EXPECT_TRUE(waitFor([&] { return screen_.cursor() == console::ConsoleCursor{1, 6}; }));
  type("\x03");
  EXPECT_TRUE(showsRow(1, "a = 92*Break*"));
  EXPECT_TRUE(showsRow(2, "Hit any key to return to system"));
  typeUntilTheEnd(" ");
  EXPECT_EQ(exitCode(), 0);
  EXPECT_EQ(screen_.cursor(), (console::ConsoleCursor{3, 1}));
  expectNoEscape();
  expectModesAsFound();
}

INSTANTIATE_TEST_SUITE_P(Terminals, OnAPlainTerminal,
                         ::testing::Values("dumb", nullptr, "qroot-no-such-terminal"),
                         [](const ::testing::TestParamInfo<const char*>& term) {
                           return std::string(term.param == nullptr               ? "TermUnset"
                                              : std::string(term.param) == "dumb" ? "Dumb"
                                                                                  : "TermNamesNoEntry");
                         });

}  // namespace
}  // namespace qroot::testing
