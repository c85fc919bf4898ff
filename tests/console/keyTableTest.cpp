// The key table: no row is hidden behind an earlier one, redirected input's
// bytes act as the table's codes say, and the keys that switch insert mode
// off are the table's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "console/KeyTable.h"

namespace qroot::console {
namespace {

// Every form of every row, with each modifier it names, gives that row's
// key: a row that an earlier row's form covers would never act.
TEST(KeyTable, EveryFormOfARowGivesThatRowsKey) {
  for (const KeyRow& row : keyTable::rows) {
    for (const KeyForm& form : row.forms) {
      if (form.form == Form::None) continue;
      for (unsigned name = form.first; name <= form.last; ++name) {
        for (const Modifier modifier : {Modifier::None, Modifier::Shift, Modifier::Ctrl, Modifier::Alt}) {
          if ((form.held & (1u << static_cast<unsigned>(modifier))) == 0) continue;
          const Key key = keyFor({form.form, static_cast<std::uint16_t>(name), modifier});
          EXPECT_EQ(key.action, row.action)
              << row.keys << ": " << name << " with " << static_cast<int>(modifier);
          if (row.action == KeyAction::Character && form.code != 0) {
            EXPECT_EQ(key.code, form.code + (name - form.first)) << row.keys << ": " << name;
          }
        }
      }
    }
  }
}

// Each byte of redirected input acts as the key that sends it: the control
// codes as the key table names them, 0 as the character 254, 254 as the
// bell, every other byte (127 and 253 among them) as an ordinary character.
TEST(KeyTable, RedirectedInputBytesActAsTheKeysThatSendThem) {
  using enum KeyAction;
  const std::map<int, KeyAction> controls = {
      {2, WordLeft},   {3, Break},  {5, EraseToEnd}, {6, WordRight}, {7, Beep},
      {8, Backspace},  {9, Tab},    {10, LineFeed},  {11, Home},     {12, Beep},
      {13, Enter},     {14, End},   {18, Insert},    {20, KeyLine},  {21, EraseLine},
      {27, EraseLine}, {28, Right}, {29, Left},      {30, Beep},     {31, Beep},
  };
  for (int byte = 0; byte < 256; ++byte) {
    const Key key = keyForByte(static_cast<std::uint8_t>(byte));
    KeyAction expected = Character;
    if (const auto control = controls.find(byte); control != controls.end()) expected = control->second;
    if (byte == 254) expected = Beep;
    EXPECT_EQ(key.action, expected) << byte;
    if (expected == Character) {
      EXPECT_EQ(key.code, byte == 0 ? 254 : byte) << byte;
    }
  }
}

TEST(KeyTable, TheKeysThatSwitchInsertModeOffAreTheTables) {
  using enum KeyAction;
  const KeyAction resetting[] = {Enter, EraseLine, EraseToEnd, Left,     Right, Home,
                                 End,   WordLeft,  WordRight,  LineFeed, Break};
  for (int a = 0; a <= static_cast<int>(DeviceError); ++a) {
    const auto action = static_cast<KeyAction>(a);
    const bool resets = std::find(std::begin(resetting), std::end(resetting), action) != std::end(resetting);
    EXPECT_EQ(resetsInsertMode(action), resets) << a;
  }
}

}  // namespace
}  // namespace qroot::console
