// The line editor's key table, the one reference for the keys: every key of
// the PC keyboard that the editor knows, what it does, whether it switches
// insert mode off before it acts, and the forms in which a terminal sends it
// (or redirected input, byte by byte). The line editor acts by the actions;
// the keyboard's decoder reads a terminal's bytes into a form and its
// modifier and looks the key up here; the README's table of the keys is
// written from these rows. A new key is one row, or one form in a row.
//
// Reading the table: a form is a range of bytes, letters or numbers of one
// kind, with the modifiers it stands for the row's key with. Up is
// "Esc [ A" or "Esc O A", with Shift as well ("Esc [ 1 ; 2 A"): the PC
// keyboard gives Shift with a cursor or editing key the key's own code. The
// first row that holds a form wins; a form that no row holds is the last
// row's, any other key: ignored, no bell.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "base/raiseError.h"

namespace qroot::console {

// What a key does.
enum class KeyAction : std::uint8_t {
  Character,  // an ordinary character, `code` is its byte
  Enter,
  Backspace,
  Delete,
  Tab,
  EraseLine,
  EraseToEnd,
  Insert,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  LineFeed,  // nothing, but it switches insert mode off
  Break,
  KeyLine,
  Beep,         // keys that only sound the bell
  Nothing,      // keys with no action and no bell
  EndOfInput,   // redirected standard input has run out (no key of the table)
  DeviceError,  // the device behind standard input failed; `error` says how (no key of the table)
};

struct Key {
  KeyAction action;
  std::uint8_t code = 0;
  ErrorCode error = ErrorCode::DeviceIOError;
};

// The modifier that a key is pressed with. Where several are held, Alt
// counts before Ctrl and Ctrl before Shift, as on the PC keyboard
// (Ctrl-Alt-Left is Alt-Left, Ctrl-Shift-Left is Ctrl-Left).
enum class Modifier : std::uint8_t { None, Shift, Ctrl, Alt };

constexpr Modifier heldModifier(bool shift, bool ctrl, bool alt) {
  return alt ? Modifier::Alt : ctrl ? Modifier::Ctrl : shift ? Modifier::Shift : Modifier::None;
}

// The kinds of form in which a key comes.
enum class Form : std::uint8_t {
  None,   // no form: the end of a row's list
  Code,   // a byte, from the keyboard and in redirected input alike (with Alt: Esc and the byte)
  Byte,   // a byte that only the keyboard sends for the key (redirected input has it as a character)
  Csi,    // Esc [ letter; the modifier m as "1;m" (or "m") before the letter
  Ss3,    // Esc O letter; the modifier m before the letter
  Tilde,  // Esc [ number ~; the modifier m as ";m" after the number
  Linux,  // Esc [ [ letter: the Linux console's F1 to F5
};

// The sets of modifiers that a form stands for its key with: a bit for each
// Modifier, 1 << modifier.
namespace modifiers {
inline constexpr std::uint8_t bare = 1, shift = 2, ctrl = 4, alt = 8;
inline constexpr std::uint8_t any = bare | shift | ctrl | alt;
inline constexpr std::uint8_t unshifted = bare | shift;
inline constexpr std::uint8_t modified = shift | ctrl | alt;
}  // namespace modifiers

struct KeyForm {
  Form form = Form::None;
  std::uint8_t first = 0, last = 0;  // the bytes, letters or numbers
  std::uint8_t held = modifiers::bare;
  std::uint8_t code = 0;  // the code of `first` (the others follow it) where it is not the byte itself
};

struct KeyRow {
  std::string_view keys;  // the PC keys, as the table names them
  std::string_view does;  // what they do
  KeyAction action;
  bool resets;  // switches insert mode off before it acts
  std::array<KeyForm, 8> forms;
};

namespace keyTable {
using enum KeyAction;
using enum Form;
using namespace modifiers;

// clang-format off
inline constexpr KeyRow rows[] = {
    {"Enter, Ctrl-M, keypad Enter", "ends the entry", Enter, true,
     {{{Code, 13, 13}, {Ss3, 'M', 'M', unshifted, 13}}}},
    {"Backspace, Ctrl-H", "deletes the character before the edit place and moves left; at place 0 the "
     "character at it", Backspace, false,
     {{{Code, 8, 8}, {Byte, 127, 127}}}},  // and the terminal's erase character, whatever it is
    {"Del", "deletes the character at the edit place", Delete, false,
     {{{Tilde, 3, 3, unshifted}}}},
    {"Tab, Ctrl-I", "puts 8 - (edit place mod 8) blanks, as one group", Tab, false,
     {{{Code, 9, 9}}}},
    {"Esc, Ctrl-U", "erases the whole line", EraseLine, true,
     {{{Code, 27, 27}, {Code, 21, 21}}}},
    {"Ctrl-End, Ctrl-E", "erases from the edit place to the end of the line", EraseToEnd, true,
     {{{Code, 5, 5}, {Csi, 'F', 'F', ctrl}, {Ss3, 'F', 'F', ctrl}, {Tilde, 4, 4, ctrl}, {Tilde, 8, 8, ctrl}}}},
    {"Ins, Ctrl-R", "switches insert mode", Insert, false,
     {{{Code, 18, 18}, {Tilde, 2, 2, unshifted}}}},
    {"Left, Ctrl-]", "one place left", Left, true,
     {{{Code, 29, 29}, {Csi, 'D', 'D', unshifted}, {Ss3, 'D', 'D', unshifted}}}},
    {"Right, Ctrl-\\", "one place right; at the end of the line a blank is appended", Right, true,
     {{{Code, 28, 28}, {Csi, 'C', 'C', unshifted}, {Ss3, 'C', 'C', unshifted}}}},
    {"Home, Ctrl-K", "to place 0", Home, true,
     {{{Code, 11, 11}, {Csi, 'H', 'H', unshifted}, {Ss3, 'H', 'H', unshifted}, {Tilde, 1, 1, unshifted},
       {Tilde, 7, 7, unshifted}}}},
    {"End, Ctrl-N", "to the end of the line", End, true,
     {{{Code, 14, 14}, {Csi, 'F', 'F', unshifted}, {Ss3, 'F', 'F', unshifted}, {Tilde, 4, 4, unshifted},
       {Tilde, 8, 8, unshifted}}}},
    {"Ctrl-Left, Ctrl-B", "one word left", WordLeft, true,
     {{{Code, 2, 2}, {Csi, 'D', 'D', ctrl}, {Ss3, 'D', 'D', ctrl}}}},
    {"Ctrl-Right, Ctrl-F", "one word right", WordRight, true,
     {{{Code, 6, 6}, {Csi, 'C', 'C', ctrl}, {Ss3, 'C', 'C', ctrl}}}},
    {"Ctrl-J", "nothing (a line feed is ignored)", LineFeed, true,
     {{{Code, 10, 10}}}},
    {"Ctrl-C, Ctrl-Break", "the break: the program ends", Break, true,
     {{{Code, 3, 3}}}},
    {"Ctrl-T", "switches the function-key line on or off", KeyLine, false,
     {{{Code, 20, 20}}}},
    {"Ctrl-G, Ctrl-L, Ctrl-^, Ctrl-_, Ctrl-2", "the bell", Beep, false,
     {{{Code, 7, 7}, {Code, 12, 12}, {Code, 30, 31}, {Byte, 0, 0}}}},
    {"Up, Down", "the bell", Beep, false,
     {{{Csi, 'A', 'B', unshifted}, {Ss3, 'A', 'B', unshifted}}}},
    {"PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn", "the bell", Beep, false,
     {{{Tilde, 5, 6, unshifted | ctrl}}}},
    {"Ctrl-Home", "the bell", Beep, false,
     {{{Csi, 'H', 'H', ctrl}, {Ss3, 'H', 'H', ctrl}, {Tilde, 1, 1, ctrl}, {Tilde, 7, 7, ctrl}}}},
    {"Shift-Tab (the Linux console sends Esc Tab)", "the bell", Beep, false,
     {{{Csi, 'Z', 'Z', unshifted}, {Code, 9, 9, alt}}}},
    {"Alt-A to Alt-Z, Alt-0 to Alt-9, Alt-minus, Alt-equals", "the bell", Beep, false,
     {{{Code, 'A', 'Z', alt}, {Code, 'a', 'z', alt}, {Code, '0', '9', alt}, {Code, '-', '-', alt},
       {Code, '=', '=', alt}}}},
    {"F1 to F12", "nothing (the function keys carry no texts here)", Nothing, false,
     {{{Csi, 'P', 'S'}, {Ss3, 'P', 'S'}, {Linux, 'A', 'E'}, {Tilde, 11, 15}, {Tilde, 17, 21}, {Tilde, 23, 24}}}},
    {"Shift-, Ctrl- and Alt-F1 to F12", "the bell", Beep, false,
     {{{Csi, 'P', 'S', modified}, {Ss3, 'P', 'S', modified}, {Linux, 'A', 'E', modified},
       {Tilde, 11, 15, modified}, {Tilde, 17, 21, modified}, {Tilde, 23, 24, modified}}}},
    {"Shift-F3 to Shift-F10 as rxvt sends them (on the numbers of F13 to F20)", "the bell", Beep, false,
     {{{Tilde, 25, 26, any}, {Tilde, 28, 29, any}, {Tilde, 31, 34, any}}}},
    {"Keypad 0 to 9, ., +, -, *, / and = in application mode", "the same as the main keys of these "
     "characters", Character, false,
     {{{Ss3, 'p', 'y', unshifted, '0'}, {Ss3, 'n', 'n', unshifted, '.'}, {Ss3, 'k', 'k', unshifted, '+'},
       {Ss3, 'm', 'm', unshifted, '-'}, {Ss3, 'j', 'j', unshifted, '*'}, {Ss3, 'o', 'o', unshifted, '/'},
       {Ss3, 'X', 'X', unshifted, '='}}}},
    {"Ctrl-A, D, O, P, Q, S, V, W, X, Y, Z", "an ordinary character with that code", Character, false,
     {{{Code, 1, 1}, {Code, 4, 4}, {Code, 15, 17}, {Code, 19, 19}, {Code, 22, 26}}}},
    {"NUL in redirected input", "the character 254", Character, false,
     {{{Code, 0, 0, bare, 254}}}},
    {"254 in redirected input", "the bell, and it is not entered", Beep, false,
     {{{Code, 254, 254}}}},
    {"the printable characters, 32 to 255", "an ordinary character; from the keyboard the character 253 is "
     "ignored, and 254 is entered as itself", Character, false,
     {{{Code, 32, 253}, {Code, 255, 255}}}},
    {"any other key", "ignored, no bell", Nothing, false, {}},
};
// clang-format on
}  // namespace keyTable

// Whether the key's action switches insert mode off before it acts.
constexpr bool resetsInsertMode(KeyAction action) {
  for (const KeyRow& row : keyTable::rows) {
    if (row.action == action) return row.resets;
  }
  return false;
}

// A key as a terminal sent it: its form, the byte, letter or number in it,
// and the modifier held.
struct TerminalKey {
  Form form;
  std::uint16_t name;
  Modifier modifier = Modifier::None;
};

// The key that the table gives: from the first row with a form that holds
// it. A keyboard's byte (Form::Byte) is looked up among the keyboard's own
// byte forms first, then among the codes.
Key keyFor(const TerminalKey& key);

// The key that a byte of redirected standard input acts as.
Key keyForByte(std::uint8_t byte);

}  // namespace qroot::console
