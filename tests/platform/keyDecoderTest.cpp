// The key decoder on the byte sequences of common terminals: each sequence
// gives exactly its key, unknown ones give nothing, and none types a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyDecoder.h"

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

TEST(KeyDecoder, TerminalSequencesGiveTheirKeys) {
  struct Case {
    std::string bytes;
    KeyAction key;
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
      {"\x1bx", KeyAction::Beep},          {"\x1b" "7", KeyAction::Beep},      // Alt-X, Alt-7
      {"\x1b-", KeyAction::Beep},          {"\x1b=", KeyAction::Beep},
      {"\x1b,", KeyAction::Nothing},                                           // Alt with anything else
      {"\x1b[200~", KeyAction::Nothing},   {"\x1b[?1;2c", KeyAction::Nothing}, // unknown: swallowed whole
      {"\x1b", KeyAction::EraseLine},                                          // a lone Esc, after the wait
      {"\x1bO", KeyAction::Beep},                                              // Alt-O, after the wait
      {"\x7f", KeyAction::Backspace},      {"\x08", KeyAction::Backspace},
      {std::string(1, '\0'), KeyAction::Beep},                                 // Ctrl-2
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<KeyAction> keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << "bytes of " << c.bytes.size() << " starting " << int(c.bytes.back());
    EXPECT_EQ(keys[0], c.key) << "sequence ending in '" << c.bytes.back() << "'";
  }
}

TEST(KeyDecoder, TheTerminalsEraseCharacterIsBackspace) {
  EXPECT_EQ(decode("\x15", 0x15), std::vector<KeyAction>{KeyAction::Backspace});
  EXPECT_EQ(decode("\x15"), std::vector<KeyAction>{KeyAction::EraseLine});
}

TEST(KeyDecoder, CharactersAroundSequencesStayCharactersAndNothingOfASequenceIsTyped) {
  const std::vector<KeyAction> keys = decode("a\x1b[1;5Cb\x1b[99;99;99Xc\x1b\x1b[Dd");
  const std::vector<KeyAction> expected = {KeyAction::Character, KeyAction::WordRight, KeyAction::Character,
                                           KeyAction::Nothing,   KeyAction::Character, KeyAction::EraseLine,
                                           KeyAction::Left,      KeyAction::Character};
  EXPECT_EQ(keys, expected);
}

TEST(KeyDecoder, BytesAboveAsciiComeOutAsCharactersForTheCharset) {
  EXPECT_EQ(decode("\xd0\xaf"), (std::vector<KeyAction>{KeyAction::Character, KeyAction::Character}));
}

}  // namespace
}  // namespace qroot::platform
