// The keyboard on a pseudo-terminal: sequences split across reads and across
// pauses of a slow link, the lone Esc after its wait, the bound on a
// sequence's time, typed UTF-8 characters, keys waiting, a hang-up, a
// continue after a stop, and the terminal's answer to the question for the
// cursor style among the keys and at the end.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Signals.h"
#include "platform/TerminalEnd.h"
#include "platform/TerminalModes.h"
#include "tests/support/pseudoTerminal.h"

namespace qroot::platform {
namespace {

using console::KeyAction;

struct KeyboardOnPty : ::testing::Test {
  testing::PseudoTerminal pty;
  const int slave = pty.slave();
  const TerminalCharset utf8{"UTF-8"};
  void SetUp() override {
    ASSERT_TRUE(pty.opened());
    ASSERT_TRUE(TerminalModes::take(slave).has_value());
  }
  // Polls with a deadline until the keyboard sees something typed.
  static void waitForKey(Keyboard& keyboard) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!keyboard.keyWaiting() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void waitForBytes(int bytes) { pty.waitForWaiting(bytes); }
  void type(const std::string& bytes) { ASSERT_TRUE(pty.type(bytes)); }
  int available() const { return pty.waiting(); }
};

const std::string answerOf4 = "\x1bP1$r4 q\x1b\\";  // a steady underline

TEST_F(KeyboardOnPty, ASequenceSplitAcrossReadsIsOneKey) {
  Keyboard keyboard(slave, 127, utf8);
  type("\x1b[1;");
  waitForKey(keyboard);  // reads the first part: a key is on its way
  type("5Dx");
  waitForBytes(3);  // the rest is there before the short wait for it begins
  EXPECT_EQ(keyboard.nextKey().action, KeyAction::WordLeft);
  const console::Key x = keyboard.nextKey();
  EXPECT_EQ(x.action, KeyAction::Character);
  EXPECT_EQ(x.code, 'x');
}

// Over a slow link a sequence comes in pieces, here 100 ms apart, longer than
// the Esc wait: once more than a lone Esc has come, the sequence is read to
// its end, and nothing of it is typed. A sequence that does not end within
// its time is dropped, and the keys after it act.
struct SlowLink : KeyboardOnPty {
  struct Piece {
    std::string bytes;
    int pauseBefore = 100;  // milliseconds, after the piece before it
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<KeyAction> keys;  // what nextKey gives, in order
    std::string typed;            // the characters among them
    std::optional<int> style;     // the cursor style's answer noted
  };
  static constexpr int afterTheBound = KeyReader::sequenceWaitMilliseconds + 200;

  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    Keyboard keyboard(slave, 127, utf8);
    std::optional<int> style;
    keyboard.onCursorStyleAnswer([&](std::optional<int> answer) { style = answer; });
    std::thread typist([&] {
      for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.pieces[i].pauseBefore));
        type(c.pieces[i].bytes);
      }
    });
    std::vector<KeyAction> keys;
    std::string typed;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      const console::Key key = keyboard.nextKey();
      keys.push_back(key.action);
      if (key.action == KeyAction::Character) typed += static_cast<char>(key.code);
    }
    typist.join();
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(style, c.style);
    EXPECT_FALSE(keyboard.keyWaiting());
  }
};

TEST_F(SlowLink, ASequenceInPiecesIsReadToItsEnd) {
  using enum KeyAction;
  const Case cases[] = {
      {"CsiLeft", {{"\x1b["}, {"D"}, {"x"}}, {Left, Character}, "x", {}},
      {"CtrlLeftWithItsModifier", {{"\x1b[1;5"}, {"D"}, {"x"}}, {WordLeft, Character}, "x", {}},
      {"Ss3Left", {{"\x1bO"}, {"D"}, {"x"}}, {Left, Character}, "x", {}},
      {"MouseReport", {{"\x1b[M"}, {" !"}, {"!"}, {"x"}}, {Nothing, Character}, "x", {}},
      {"CursorStyleAnswer", {{"\x1bP"}, {"1$r4 q"}, {"\x1b"}, {"\\x"}}, {Character}, "x", 4},
      {"OscReplyBetweenTypedKeys",
       {{"1\x1b]11;rgb:ffff/"}, {"ffff/ffff\x07"}, {"2"}},
       {Character, Character},
       "12",
       {}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(SlowLink, ASequenceThatDoesNotEndInItsTimeIsDroppedAndTheKeysAfterItAct) {
  using enum KeyAction;
  check({"AString", {{"\x1b]11;rgb"}, {"x", afterTheBound}}, {Character}, "x", {}});
  check({"AKeysSequence", {{"\x1b[1;"}, {"x", afterTheBound}}, {Nothing, Character}, "x", {}});
}

TEST_F(KeyboardOnPty, ALoneEscIsTheEscKeyAfterItsWait) {
  Keyboard keyboard(slave, 127, utf8);
  type("\x1b");
  EXPECT_EQ(keyboard.nextKey().action, KeyAction::EraseLine);
}

TEST_F(KeyboardOnPty, TypedUtf8BecomesCodePage866AndWaitingKeysAreSeen) {
  Keyboard keyboard(slave, 127, utf8);
  EXPECT_FALSE(keyboard.keyWaiting());
  type("\xd0\xaf\xe2\x82\xac!");  // Я, € (not in code page 866), !
  waitForKey(keyboard);
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.nextKey().code, 0x9F);
  EXPECT_EQ(keyboard.nextKey().code, '!');
  EXPECT_FALSE(keyboard.keyWaiting());
}

// Keys typed ahead are dropped; an answer of the terminal's among them is still taken.
TEST_F(KeyboardOnPty, TypedAheadKeysAreDiscarded) {
  Keyboard keyboard(slave, 127, utf8);
  std::optional<int> style;
  keyboard.onCursorStyleAnswer([&](std::optional<int> answer) { style = answer; });
  type("abc" + answerOf4 + "d");
  waitForBytes(14);
  EXPECT_TRUE(keyboard.keyWaiting());
  keyboard.discardTypedAhead();
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(style, 4);
}

TEST_F(KeyboardOnPty, AHangUpIsADeviceErrorNotABusyLoop) {
  Keyboard keyboard(slave, 127, utf8);
  pty.hangUp();
  const console::Key key = keyboard.nextKey();
  EXPECT_EQ(key.action, KeyAction::DeviceError);
  // The end of the terminal's input, or EIO, as the kernel reports the hang-up.
  EXPECT_TRUE(key.error == ErrorCode::DeviceUnavailable || key.error == ErrorCode::DeviceIOError)
      << static_cast<int>(key.error);
}

// A control string still coming is no key waiting (the characters typed
// before it are shown meanwhile); another sequence begun is one.
TEST_F(KeyboardOnPty, AControlStringStillComingIsNoKeyWaitingButASequenceBegunIs) {
  Keyboard keyboard(slave, 127, utf8);
  type("\x1b]11;rgb:");
  waitForBytes(9);
  EXPECT_FALSE(keyboard.keyWaiting());
  type("ffff\x07\x1b[");
  waitForBytes(7);
  EXPECT_TRUE(keyboard.keyWaiting());
  type("D");
  EXPECT_EQ(keyboard.nextKey().action, KeyAction::Left);
}

// A sequence half read when the keys typed ahead are dropped is read to its
// end when the rest comes, and goes with them: nothing of it is typed.
TEST_F(KeyboardOnPty, ASequenceBegunBeforeADiscardGoesWithTheKeysTypedAhead) {
  for (const std::string& begun : {std::string("\x1b]11;rgb:"), std::string("\x1b[1;")}) {
    SCOPED_TRACE(begun.substr(1));
    Keyboard keyboard(slave, 127, utf8);
    type("ab" + begun);
    waitForBytes(static_cast<int>(begun.size()) + 2);
    keyboard.discardTypedAhead();
    type(begun[1] == ']' ? "ffff\x07x" : "5Dx");
    const console::Key x = keyboard.nextKey();
    EXPECT_EQ(x.action, KeyAction::Character);
    EXPECT_EQ(x.code, 'x');
  }
}

// The answer comes whenever the terminal sends it: among the keys it is no
// key, not even a key waiting, and its style is noted.
TEST_F(KeyboardOnPty, AnAnswerAmongTheKeysIsNoKeyAndItsStyleIsNoted) {
  Keyboard keyboard(slave, 127, utf8);
  std::optional<int> style;
  keyboard.onCursorStyleAnswer([&](std::optional<int> answer) { style = answer; });
  type(answerOf4);
  waitForBytes(static_cast<int>(answerOf4.size()));
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(style, 4);
  type("1" + answerOf4 + "2");
  EXPECT_EQ(keyboard.nextKey().code, '1');
  EXPECT_EQ(keyboard.nextKey().code, '2');
}

// At the end, the answer is awaited only where it may still come: after the
// keys typed before the start, before any key typed after it. The wait stops
// at its end, at a key, or at the deadline, and what it did not read stays in
// the terminal's input.
TEST_F(KeyboardOnPty, TheEndAwaitsTheAnswerOnlyWhereItMayStillCome) {
  struct Case {
    const char* name;
    std::string typedBeforeTheStart, typedAfterIt;
    int keysRead;          // by the entries
    std::string atTheEnd;  // in the terminal's input when the end waits
    bool answered;
    int left;  // bytes
  };
  const Case cases[] = {
      {"BehindTheKeysTypedBeforeTheStart", "12", "", 2, answerOf4 + "ls\r", true, 3},
      {"BehindKeysTypedBeforeTheStartThatAreTheShells", "12", "", 1, answerOf4, false, 11},
      {"AfterAKeyTypedAfterTheStart", "", "1", 1, answerOf4, false, 10},
      {"AfterAKeyThatComesInTheWait", "", "", 0, "x" + answerOf4, false, 10},
      {"None", "", "", 0, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard keyboard(slave, 127, utf8);
    keyboard.typedAhead(c.typedBeforeTheStart.size(), false);
    bool answered = false;
    keyboard.onCursorStyleAnswer([&](std::optional<int> style) { answered = style == 4; });
    const std::string typed = c.typedBeforeTheStart + c.typedAfterIt;
    type(typed);
    waitForBytes(static_cast<int>(typed.size()));
    for (int key = 0; key < c.keysRead; ++key) keyboard.nextKey();
    type(c.atTheEnd);
    waitForBytes(static_cast<int>(typed.size() + c.atTheEnd.size()) - c.keysRead);
    const auto start = std::chrono::steady_clock::now();
    keyboard.awaitCursorStyleAnswer(start + std::chrono::milliseconds(100));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "no wait past the deadline";
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(available(), c.left);
    ::tcflush(slave, TCIFLUSH);
  }
}

// A continue that comes while the keyboard is not waiting, as when the stop
// and the continue reach the program while it writes, must still wake the
// next wait, which then takes the terminal again once.
TEST_F(KeyboardOnPty, AContinueBeforeTheWaitIsTakenUpByIt) {
  static const TerminalEnd noEnd{};
  restoreTerminalOnSignals(-1, noEnd, -1, termios{});
  Keyboard keyboard(slave, 127, utf8);
  int resumes = 0;
  keyboard.onResume([&] { ++resumes; });
  ASSERT_EQ(std::raise(SIGCONT), 0);
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(resumes, 1);
  type("x");
  EXPECT_EQ(keyboard.nextKey().code, 'x');
  EXPECT_EQ(resumes, 1);
}

}  // namespace
}  // namespace qroot::platform
