// The key decoder on the byte sequences of common terminals: each sequence
// gives exactly its key, unknown ones give nothing, and none types a character;
// a terminal's device control strings give no key at all, and the answer to
// the question for the cursor style among them is noted.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/KeyDecoder.h"
#include "tests/support/listedSequences.h"

namespace qroot::platform {
namespace {

using console::KeyAction;

std::vector<KeyAction> decode(const std::string& bytes, std::uint8_t erase = 127) {
  KeyDecoder decoder(erase);
  std::vector<KeyAction> keys;
  for (const char b : bytes) {
    if (const auto k = decoder.feed(static_cast<std::uint8_t>(b))) keys.push_back(k->action);
  }
  if (const auto k = decoder.expire()) keys.push_back(k->action);
  return keys;
}

// The bytes as a failure shows them: ESC, the printable ones, hex for the rest.
std::string printable(const std::string& bytes) {
  std::string shown;
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", u);
    shown += u == 27 ? std::string("ESC") : u > 32 && u < 127 ? std::string(1, b) : std::string(hex);
    shown += ' ';
  }
  return shown;
}

// Whether the decoder holds `bytes` to the last and ends the sequence there,
// so that a character after them is typed.
bool endsAtItsLastByte(const std::string& bytes) {
  KeyDecoder decoder;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto k = decoder.feed(static_cast<std::uint8_t>(bytes[i]));
    if (k.has_value() != (i + 1 == bytes.size()) || decoder.pending() != (i + 1 < bytes.size())) return false;
  }
  const auto x = decoder.feed('x');
  return x && x->action == KeyAction::Character && x->code == 'x';
}

TEST(KeyDecoder, TerminalSequencesGiveTheirKeys) {
  struct Case {
    std::string bytes;
    KeyAction key;
    bool endsByTheWait = false;  // only the short wait after it ends it
  };
  // clang-format off
  const Case cases[] = {
      {"\x1b[D", KeyAction::Left},         {"\x1bOD", KeyAction::Left},
      {"\x1b[C", KeyAction::Right},        {"\x1bOC", KeyAction::Right},
      {"\x1b[A", KeyAction::Beep},         {"\x1b[B", KeyAction::Beep},        // Up, Down
      {"\x1b[H", KeyAction::Home},         {"\x1bOH", KeyAction::Home},        // xterm
      {"\x1b[1~", KeyAction::Home},        {"\x1b[7~", KeyAction::Home},       // VT220, rxvt
      {"\x1b[F", KeyAction::End},          {"\x1bOF", KeyAction::End},
      {"\x1b[4~", KeyAction::End},         {"\x1b[8~", KeyAction::End},
      {"\x1b[2~", KeyAction::Insert},      {"\x1b[3~", KeyAction::Delete},
      {"\x1b[5~", KeyAction::Beep},        {"\x1b[6~", KeyAction::Beep},       // PgUp, PgDn
      {"\x1b[1;5D", KeyAction::WordLeft},  {"\x1b[1;5C", KeyAction::WordRight},  // xterm Ctrl
      {"\x1bOd", KeyAction::WordLeft},     {"\x1bOc", KeyAction::WordRight},   // rxvt Ctrl
      {"\x1b[1;5F", KeyAction::EraseToEnd}, {"\x1b[8^", KeyAction::EraseToEnd},  // Ctrl-End
      {"\x1b[1;5H", KeyAction::Beep},      {"\x1b[7^", KeyAction::Beep},       // Ctrl-Home
      {"\x1b[5;5~", KeyAction::Beep},      {"\x1b[6^", KeyAction::Beep},       // Ctrl-PgUp, Ctrl-PgDn
      {"\x1b[Z", KeyAction::Beep},                                            // Shift-Tab
      {"\x1bOP", KeyAction::Nothing},      {"\x1b[11~", KeyAction::Nothing},   // F1
      {"\x1b[[A", KeyAction::Nothing},     {"\x1b[24~", KeyAction::Nothing},   // Linux F1, F12
      {"\x1b[1;2P", KeyAction::Beep},      {"\x1b[15;5~", KeyAction::Beep},    // Shift-F1, Ctrl-F5
      {"\x1b[24;3~", KeyAction::Beep},     {"\x1b[11^", KeyAction::Beep},      // Alt-F12, rxvt Ctrl-F1
      {"\x1b[25~", KeyAction::Beep},                                           // rxvt Shift-F3
      {"\x1b[23$", KeyAction::Beep},                                           // rxvt Shift-F11
      {"\x1bx", KeyAction::Beep},          {"\x1b" "7", KeyAction::Beep},      // Alt-X, Alt-7
      {"\x1b-", KeyAction::Beep},          {"\x1b=", KeyAction::Beep},
      {"\x1b,", KeyAction::Nothing},                                           // Alt with anything else
      {"\x1b\x7f", KeyAction::Nothing},    {"\x1b\t", KeyAction::Beep},        // Alt-Backspace; Shift-Tab (Linux)
      {"\x1b\r", KeyAction::Nothing},                                          // Alt-Enter

      // Alt with a cursor or editing key is no key of the table: ignored.
      // rxvt and PuTTY send an Esc before the key, xterm the modifier 3.
      {"\x1b\x1b[D", KeyAction::Nothing},  {"\x1b[1;3D", KeyAction::Nothing},  // Alt-Left
      {"\x1b\x1b[C", KeyAction::Nothing},  {"\x1b[1;3C", KeyAction::Nothing},  // Alt-Right
      {"\x1b\x1bOD", KeyAction::Nothing},  {"\x1b\x1bOd", KeyAction::Nothing}, // cursor-key mode; rxvt Ctrl-Alt
      {"\x1b\x1b[A", KeyAction::Nothing},  {"\x1b[1;3B", KeyAction::Nothing},  // Alt-Up, Alt-Down
      {"\x1b\x1b[1~", KeyAction::Nothing}, {"\x1b[1;3H", KeyAction::Nothing},  // Alt-Home
      {"\x1b\x1b[4~", KeyAction::Nothing}, {"\x1b[1;3F", KeyAction::Nothing},  // Alt-End
      {"\x1b\x1b[2~", KeyAction::Nothing}, {"\x1b[2;3~", KeyAction::Nothing},  // Alt-Ins
      {"\x1b\x1b[3~", KeyAction::Nothing}, {"\x1b[3;3~", KeyAction::Nothing},  // Alt-Del
      {"\x1b\x1b[5~", KeyAction::Nothing}, {"\x1b[6;3~", KeyAction::Nothing},  // Alt-PgUp, Alt-PgDn
      {"\x1b\x1b[Z", KeyAction::Nothing},                                      // Alt-Shift-Tab: Alt-Tab
      {"\x1b[1;7D", KeyAction::Nothing},   {"\x1b[1;9D", KeyAction::Nothing},  // Ctrl-Alt-Left, Meta-Left
      {"\x1b\x1b\x1b[D", KeyAction::Nothing},                                  // more Esc before it: still Alt
      {"\x1b\x1b", KeyAction::Nothing, true},                                  // Alt-Esc, after the wait
      {"\x1b\x1bx", KeyAction::Beep},                                          // Alt-X
      // Alt with a function key beeps, as Alt-F1 to F12 do.
      {"\x1b\x1bOP", KeyAction::Beep},     {"\x1b\x1b[11~", KeyAction::Beep},  // Alt-F1 as an Esc first
      {"\x1b\x1b[[A", KeyAction::Beep},                                        // the Linux console

      // Ctrl with a key that the table names only bare is no key of the table.
      {"\x1b[3;5~", KeyAction::Nothing},   {"\x1b[3^", KeyAction::Nothing},    // Ctrl-Del: xterm, rxvt
      {"\x1b[2;5~", KeyAction::Nothing},   {"\x1b[2^", KeyAction::Nothing},    // Ctrl-Ins
      {"\x1b[1;5A", KeyAction::Nothing},   {"\x1bOa", KeyAction::Nothing},     // Ctrl-Up
      {"\x1b[1;5B", KeyAction::Nothing},   {"\x1bOb", KeyAction::Nothing},     // Ctrl-Down
      {"\x1b[3@", KeyAction::Nothing},                                         // rxvt Ctrl-Shift-Del

      // Shift leaves a cursor or editing key as it is, as the PC keyboard does.
      {"\x1b[1;2D", KeyAction::Left},      {"\x1b[d", KeyAction::Left},        // Shift-Left: xterm, rxvt
      {"\x1b[1;2C", KeyAction::Right},     {"\x1b[c", KeyAction::Right},
      {"\x1b[1;2A", KeyAction::Beep},      {"\x1b[a", KeyAction::Beep},        // Shift-Up
      {"\x1b[1;2H", KeyAction::Home},      {"\x1b[7$", KeyAction::Home},       // Shift-Home
      {"\x1b[1;2F", KeyAction::End},       {"\x1b[8$", KeyAction::End},
      {"\x1b[3;2~", KeyAction::Delete},    {"\x1b[3$", KeyAction::Delete},     // Shift-Del
      {"\x1b[2;2~", KeyAction::Insert},    {"\x1b[2$", KeyAction::Insert},     // Shift-Ins
      {"\x1b[1;6D", KeyAction::WordLeft},  {"\x1b[8@", KeyAction::EraseToEnd}, // Ctrl-Shift-Left, -End

      // The older forms with the modifier as the only number.
      {"\x1bO2P", KeyAction::Beep},        {"\x1bO5S", KeyAction::Beep},       // Shift-F1, Ctrl-F4
      {"\x1bO5D", KeyAction::WordLeft},    {"\x1bO5C", KeyAction::WordRight},  // Ctrl-Left, Ctrl-Right
      {"\x1bO2D", KeyAction::Left},        {"\x1bO3D", KeyAction::Nothing},    // Shift-Left, Alt-Left
      {"\x1bO5F", KeyAction::EraseToEnd},  {"\x1b[5D", KeyAction::WordLeft},   // Ctrl-End, Ctrl-Left
      {"\x1b[>1;5D", KeyAction::WordLeft},                                     // xterm's private mark

      // What terminals send that is no key: swallowed whole.
      {"\x1b[M !!", KeyAction::Nothing},   {"\x1b[M`\xff\x1b", KeyAction::Nothing}, // X10 mouse: any 3 bytes
      {"\x1b[<0;12;5M", KeyAction::Nothing}, {"\x1b[<0;12;5m", KeyAction::Nothing}, // SGR mouse
      {"\x1b[32;12;5M", KeyAction::Nothing},                                   // urxvt mouse
      {"\x1b[I", KeyAction::Nothing},      {"\x1b[O", KeyAction::Nothing},     // focus in, focus out
      {"\x1b[200~", KeyAction::Nothing},   {"\x1b[201~", KeyAction::Nothing},  // the marks around a paste
      {"\x1b[27;5;9~", KeyAction::Nothing}, {"\x1b[97;5u", KeyAction::Nothing}, // modified characters
      {"\x1b[?1;2c", KeyAction::Nothing},  {"\x1b[?2004;2$y", KeyAction::Nothing}, // replies
      {"\x1b[E", KeyAction::Nothing},      {"\x1bOE", KeyAction::Nothing},     // keypad 5
      {"\x1b[30~", KeyAction::Nothing},    {"\x1b[1\x7f", KeyAction::Nothing}, // no key's number; a broken one
      {"\x1b[" + std::string(40, '1') + ";5D", KeyAction::Nothing},            // longer than any key's
      {"\x1b[" + std::string(40, '1') + ";2$~", KeyAction::Nothing},          // its $ after a ; is no final

      {"\x1b", KeyAction::EraseLine, true},                                    // a lone Esc, after the wait
      {"\x1bO", KeyAction::Beep, true},                                        // Alt-O, after the wait
      {"\x1b[", KeyAction::Nothing, true},                                     // Alt-[, after the wait
      {"\x1bP", KeyAction::Beep, true},                                        // Alt-P, after the wait
      {"\x1bX", KeyAction::Beep, true},   {"\x1b]", KeyAction::Nothing, true}, // Alt-X, Alt-]
      {"\x7f", KeyAction::Backspace},      {"\x08", KeyAction::Backspace},
      {std::string(1, '\0'), KeyAction::Beep},                                 // Ctrl-2
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string shown = printable(c.bytes);
    const std::vector<KeyAction> keys = decode(c.bytes);
    EXPECT_EQ(keys.size(), 1u) << shown;
    if (keys.size() == 1) {
      EXPECT_EQ(keys[0], c.key) << shown;
    }
    if (!c.endsByTheWait) {
      EXPECT_TRUE(endsAtItsLastByte(c.bytes)) << shown;
    }
  }
}

// Device control strings, whenever they come (the cursor style's answer may
// come long after the question, among keys): no key, not even one that does
// nothing; a character after one is typed; the cursor style's answer is
// noted, and only a well-formed one at its terminator.
TEST(KeyDecoder, DeviceControlStringsAreNoKeysAndTheCursorStyleAnswerIsNoted) {
  struct Case {
    std::string bytes;
    std::optional<std::optional<int>> answer;  // a style, none (invalid), or no answer at all
    bool endsByTheWait = false;
  };
  const std::optional<int> invalid;
  // clang-format off
  const Case cases[] = {
      {"\x1bP1$r2 q\x1b\\", 2},  {"\x1bP1$r6 q\x1b\\", 6},  {"\x1bP1$r0 q\x1b\\", 0},
      {"\x1bP1$r255 q\x1b\\", 255},
      {"\x1bP0$r\x1b\\", invalid},                        // the terminal calls the question invalid
      {"\x1bP0$r2 q\x1b\\", {}},                          // no form of the answer
      {"\x1bP1$r q\x1b\\", {}},      {"\x1bP1$r1234 q\x1b\\", {}}, {"\x1bP1$r2q\x1b\\", {}},
      {"\x1bP1$r2 q \x1b\\", {}},    {"\x1bP1$r+2 q\x1b\\", {}},
      {"\x1bP1$r0;1m\x1b\\", {}},                         // the answer to another question (SGR)
      {"\x1bP>|xterm(390)\x1b\\", {}},                    // a version report
      {"\x1bP1$r" + std::string(40, '1') + " q\x1b\\", {}},  // longer than any answer
      {"\x1bP1$r2 q\x9c", {}, true},                        // the 8-bit ST: a byte of the string
      {"\x1bP1$r2 q\r\x1b\\", {}},                          // a control byte is one too
      {"\x1bP1$r2 q\x18", {}},      {"\x1bP1$r2 q\x1b\x1a", {}},  // CAN and SUB cancel it
      {"\x1bP1$r2 q", {}, true},                            // cut short by the wait: no key either
      {"\x1bP1$r2 q\x1b", {}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string shown = printable(c.bytes);
    KeyDecoder decoder;
    std::vector<KeyAction> keys;
    std::optional<std::optional<int>> answer;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      if (const auto k = decoder.feed(static_cast<std::uint8_t>(c.bytes[i]))) keys.push_back(k->action);
      if (const auto a = decoder.takeCursorStyleAnswer()) answer = a->style;
      EXPECT_EQ(decoder.pending(), i + 1 < c.bytes.size() || c.endsByTheWait) << shown << " at " << i;
    }
    if (const auto k = decoder.expire()) keys.push_back(k->action);
    EXPECT_EQ(keys, std::vector<KeyAction>{}) << shown;
    EXPECT_EQ(answer, c.answer) << shown;
    const auto x = decoder.feed('x');
    EXPECT_TRUE(x && x->action == KeyAction::Character && x->code == 'x') << shown;
  }
}

// Every control string, whatever bytes it holds, is swallowed to its
// terminator, ST or (for an OSC) BEL, or to the CAN or SUB that cancels it:
// the characters typed around it are all that comes out, and nothing is held
// after it.
TEST(KeyDecoder, ControlStringsAreSwallowedWholeWhateverTheyHold) {
  // clang-format off
  const std::string strings[] = {
      "\x1b]11;rgb:ffff/ffff/ffff\x07", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",  // OSC: the background colour
      "\x1b]52;c;MTIzNDU=\x07",                                             // OSC 52: the clipboard
      "\x1b_Gi=1;OK\x1b\\",                                                // APC: a graphics reply
      "\x1b^private\x1b\\",     "\x1bXstart of string\x1b\\",              // PM, SOS
      "\x1bPabc\n999\x1b\\",    "\x1bP\t\xd0\xaf\x7f\x1b\\",                // DCS with LF, TAB, UTF-8, DEL
      "\x1bPa\234b\x1b\\",      "\x1b_a\ab\x1b\\",                         // an 8-bit ST; BEL, only an OSC's end
      "\x1b]abc\x18",           "\x1bP1$r2 q\x1a",    "\x1b_ab\x1b\x18",    // cancelled by CAN or SUB
      "\x1b]" + std::string(100000, 'x') + "\x07",                          // long, but not past the bound
  };
  // clang-format on
  for (const std::string& string : strings) {
    const std::string shown = printable(string.substr(0, 40));
    KeyDecoder decoder;
    std::string typed;
    for (const char b : "1" + string + "2") {
      if (const auto k = decoder.feed(static_cast<std::uint8_t>(b))) {
        EXPECT_EQ(k->action, KeyAction::Character) << shown;
        typed += static_cast<char>(k->code);
      }
    }
    EXPECT_EQ(typed, "12") << shown;
    EXPECT_FALSE(decoder.pending()) << shown;
  }
}

// A sequence that never ends holds at most maxSequenceBytes bytes after its
// introducer: the byte past them is dropped with it, and the next is a key.
TEST(KeyDecoder, ASequenceThatNeverEndsIsDroppedAtTheBoundAndTheKeysAfterItAct) {
  struct Case {
    std::string introducer;
    char filler;
    std::optional<KeyAction> cut;  // the key that the drop gives
  };
  const Case cases[] = {
      {"\x1bP", '\n', {}},
      {"\x1b]", 'a', {}},
      {"\x1b_", '\x07', {}},
      {"\x1b[", '1', KeyAction::Nothing},
  };
  for (const Case& c : cases) {
    const std::string shown = printable(c.introducer);
    KeyDecoder decoder;
    for (const char b : c.introducer) decoder.feed(static_cast<std::uint8_t>(b));
    for (std::size_t i = 0; i < KeyDecoder::maxSequenceBytes; ++i) {
      if (decoder.feed(static_cast<std::uint8_t>(c.filler)).has_value()) {
        ADD_FAILURE() << shown << " a key at " << i;
        break;
      }
    }
    EXPECT_TRUE(decoder.pending()) << shown;
    const auto cut = decoder.feed(static_cast<std::uint8_t>(c.filler));
    EXPECT_EQ(cut.has_value() ? std::optional<KeyAction>(cut->action) : std::nullopt, c.cut) << shown;
    EXPECT_FALSE(decoder.pending()) << shown;
    const auto x = decoder.feed('x');
    EXPECT_TRUE(x && x->action == KeyAction::Character && x->code == 'x') << shown;
  }
}

// A terminal's keypad in application mode (DECKPAM) sends Esc O and a letter
// for each key: the keypad's keys act as the main keys of the same
// characters do.
TEST(KeyDecoder, TheKeypadInApplicationModeActsAsTheMainKeys) {
  const std::string keypad = "pqrstuvwxynkmjoXM", main = "0123456789.+-*/=\r";
  for (std::size_t i = 0; i < keypad.size(); ++i) {
    KeyDecoder decoder;
    std::optional<console::Key> fromKeypad;
    for (const char b : "\x1bO" + keypad.substr(i, 1))
      fromKeypad = decoder.feed(static_cast<std::uint8_t>(b));
    const auto fromMain = decoder.feed(static_cast<std::uint8_t>(main[i]));
    ASSERT_TRUE(fromKeypad && fromMain) << keypad[i];
    EXPECT_EQ(fromKeypad->action, fromMain->action) << keypad[i];
    EXPECT_EQ(fromKeypad->code, fromMain->code) << keypad[i];
  }
}

// Every key that a terminal's terminfo entry lists decodes to its key of the
// key table, ending at its last byte: the entries of terminals with a PC
// keyboard, each with its own forms.
class ListedKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(ListedKeys, EveryKeyThatTheEntryListsIsItsKey) {
  QROOT_NEED_TERMINFO_ENTRY(GetParam());
  using enum KeyAction;
  struct Expected {
    KeyAction action;
    std::uint8_t code = 0;  // for a character
  };
  // (kb2, the keypad's centre, is the Begin key, or 5 in application mode:
  // entries differ in which one they name.)
  std::map<std::string, Expected> keys = {
      {"kbs", {Backspace}},      {"kent", {Enter}},         {"kcub1", {Left}},
      {"kcuf1", {Right}},        {"kcuu1", {Beep}},         {"kcud1", {Beep}},
      {"khome", {Home}},         {"kend", {End}},           {"kich1", {Insert}},
      {"kdch1", {Delete}},       {"kpp", {Beep}},           {"knp", {Beep}},
      {"kcbt", {Beep}},          {"kLFT", {Left}},          {"kRIT", {Right}},
      {"kHOM", {Home}},          {"kEND", {End}},           {"kIC", {Insert}},
      {"kDC", {Delete}},         {"kPRV", {Beep}},          {"kNXT", {Beep}},
      {"kri", {Beep}},           {"kind", {Beep}},          {"kel", {EraseToEnd}},
      {"kbeg", {Nothing}},       {"ka1", {Character, '7'}}, {"ka3", {Character, '9'}},
      {"kc1", {Character, '1'}}, {"kc3", {Character, '3'}},
  };
  for (int f = 1; f <= 63; ++f)
    keys["kf" + std::to_string(f)] = {f <= 12 ? Nothing : Beep};  // Shift-, Ctrl-, Alt-F
  int checked = 0;
  for (const auto& [name, expected] : keys) {
    const std::string bytes = testing::capabilityOf(GetParam(), name);
    if (bytes.empty()) continue;
    ++checked;
    const std::string shown = name + " " + printable(bytes);
    KeyDecoder decoder;
    std::vector<console::Key> found;
    for (const char b : bytes) {
      if (const auto k = decoder.feed(static_cast<std::uint8_t>(b))) found.push_back(*k);
    }
    EXPECT_FALSE(decoder.pending()) << shown;
    ASSERT_EQ(found.size(), 1u) << shown;
    EXPECT_EQ(found[0].action, expected.action) << shown;
    if (expected.action == Character) {
      EXPECT_EQ(found[0].code, expected.code) << shown;
    }
  }
  EXPECT_GE(checked, 10);  // the entry names its cursor and editing keys
}

INSTANTIATE_TEST_SUITE_P(Entries, ListedKeys,
                         ::testing::Values("xterm-256color", "screen", "tmux-256color", "linux", "vt220",
                                           "rxvt-unicode", "rxvt"),
                         [](const ::testing::TestParamInfo<const char*>& entry) {
                           std::string name;
                           for (const char c : std::string(entry.param)) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

TEST(KeyDecoder, TheTerminalsEraseCharacterIsBackspace) {
  EXPECT_EQ(decode("\x15", 0x15), std::vector<KeyAction>{KeyAction::Backspace});
  EXPECT_EQ(decode("\x15"), std::vector<KeyAction>{KeyAction::EraseLine});
}

TEST(KeyDecoder, CharactersAroundSequencesStayCharactersAndNothingOfASequenceIsTyped) {
  using enum KeyAction;
  const std::vector<KeyAction> keys = decode(
      "a\x1b[1;5Cb\x1b[99;99;99Xc\x1b\x1b[Dd\x1b[M !!e\x1b[3$f\x1bO2Pg"
      "\x1b[1\x1b[Dh\x1bO\x1b[Ci"    // an Esc inside a sequence cuts it short and begins the next
      "\x1bP1$r2 q\x1b\\j"           // a string between keys gives none
      "\x1bP1$r\x1b[Dk\x1bP\x1bx");  // ... and an Esc in it that is no terminator begins the next sequence
  const std::vector<KeyAction> expected = {Character, WordRight, Character, Nothing,   Character, Nothing,
                                           Character, Nothing,   Character, Delete,    Character, Beep,
                                           Character, Nothing,   Left,      Character, Beep,      Right,
                                           Character, Character, Left,      Character, Beep};
  EXPECT_EQ(keys, expected);
}

TEST(KeyDecoder, BytesAboveAsciiComeOutAsCharactersForTheCharset) {
  EXPECT_EQ(decode("\xd0\xaf"), (std::vector<KeyAction>{KeyAction::Character, KeyAction::Character}));
}

}  // namespace
}  // namespace qroot::platform
