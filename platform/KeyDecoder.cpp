// The key decoder's state machine, written as a table of transitions in the
// manner of the VT parsers: each state lists its byte ranges, the first row
// that holds the byte wins, and the row names the action and the state that
// follows. A sequence's key then comes from three tables: its final letter,
// or the number of its "n~" form; and what that key does bare and with Shift,
// Ctrl or Alt.
//
// The modifiers act as on the PC keyboard. Alt counts before Ctrl, and Ctrl
// before Shift (Ctrl-Alt-Left is Alt-Left). Shift changes no cursor or
// editing key: the keyboard gives Shift-Left the code of Left. Ctrl and Alt
// give them codes of their own, and where the key table does not name such a
// key (Alt-Left, Ctrl-Del, Ctrl-Up, ...) it is "any other key": ignored, no
// beep. Alt comes as a modifier number ("Esc [ 1 ; 3 D", xterm) or as an Esc
// of its own before the key's sequence ("Esc Esc [ D", rxvt and PuTTY).
#include "platform/KeyDecoder.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/contract.h"

namespace qroot::platform {

using console::Key;
using console::KeyAction;

namespace {

constexpr std::uint8_t escape = 27;

Key key(KeyAction action, std::uint8_t code = 0) { return Key{action, code}; }

// The keys that sequences stand for.
enum class SequenceKey : std::uint8_t {
  None,  // no key: a mouse or focus report, a mark around a paste, a reply, an unknown sequence
  Up,
  Down,
  Right,
  Left,
  Begin,  // the keypad's 5 without NumLock
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  ShiftTab,
  FunctionKey,  // F1 to F12
};

// The modifier bits, as the number m of "n;m" holds them: m = 1 + bits.
constexpr int shiftBit = 1, altBit = 2, ctrlBit = 4, metaBit = 8;

struct Forms {
  KeyAction bare, shift, ctrl, alt;
};

using enum KeyAction;

// What each key does bare and with Shift, Ctrl or Alt, by the key table.
constexpr Forms forms[] = {
    {Nothing, Nothing, Nothing, Nothing},  // None
    {Beep, Beep, Nothing, Nothing},        // Up: beeps; Ctrl-Up, Alt-Up are not in the table
    {Beep, Beep, Nothing, Nothing},        // Down: the same
    {Right, Right, WordRight, Nothing},    // Right; Ctrl-Right a word; Alt-Right not in the table
    {Left, Left, WordLeft, Nothing},       // Left; Ctrl-Left a word; Alt-Left not in the table
    {Nothing, Nothing, Nothing, Nothing},  // Begin: not in the table, nor its Ctrl and Alt forms
    {Home, Home, Beep, Nothing},           // Home; Ctrl-Home beeps; Alt-Home not in the table
    {End, End, EraseToEnd, Nothing},       // End; Ctrl-End erases; Alt-End not in the table
    {Insert, Insert, Nothing, Nothing},    // Ins; Ctrl-Ins, Alt-Ins not in the table
    {Delete, Delete, Nothing, Nothing},    // Del; Ctrl-Del, Alt-Del not in the table
    {Beep, Beep, Beep, Nothing},           // PgUp, Ctrl-PgUp beep; Alt-PgUp not in the table
    {Beep, Beep, Beep, Nothing},           // PgDn: the same
    {Beep, Beep, Nothing, Nothing},        // Shift-Tab beeps; with Ctrl or Alt it is Ctrl-Tab or Alt-Tab
    {Nothing, Beep, Beep, Beep},           // F1 to F12 do nothing; Shift-, Ctrl-, Alt-F1 to F12 beep
};
static_assert(std::size(forms) == static_cast<std::size_t>(SequenceKey::FunctionKey) + 1);

KeyAction actionOf(SequenceKey key, int bits) {
  const Forms& f = forms[static_cast<std::size_t>(key)];
  if ((bits & (altBit | metaBit)) != 0) return f.alt;
  if ((bits & ctrlBit) != 0) return f.ctrl;
  if ((bits & shiftBit) != 0) return f.shift;
  return f.bare;
}

// A final byte or a number, the key it stands for, and the modifier bits that
// the form itself carries.
struct Named {
  int name;
  SequenceKey key;
  int bits = 0;
};

using K = SequenceKey;

// clang-format off
// The final letters of "Esc [ ..." (the parameters, if any, hold the modifier:
// "Esc [ 1 ; m D", or "Esc [ m D" from older xterms).
constexpr Named csiFinals[] = {
    {'A', K::Up},   {'B', K::Down},  {'C', K::Right}, {'D', K::Left},
    {'H', K::Home}, {'F', K::End},
    {'E', K::Begin}, {'G', K::Begin},  // xterm's and the Linux console's keypad 5
    {'P', K::FunctionKey}, {'Q', K::FunctionKey}, {'R', K::FunctionKey}, {'S', K::FunctionKey},  // F1 to F4
    {'Z', K::ShiftTab},
    {'a', K::Up, shiftBit}, {'b', K::Down, shiftBit}, {'c', K::Right, shiftBit}, {'d', K::Left, shiftBit},  // rxvt's Shift forms
    {'I', K::None}, {'O', K::None},  // focus in, focus out
    {'M', K::None}, {'m', K::None},  // mouse reports: urxvt's "b;x;y M", SGR's "< b;x;y M" and "m"
};

// The final letters of "Esc O ..." (parameters hold the modifier: "Esc O 2 P",
// "Esc O 5 D" from older xterms).
constexpr Named ss3Finals[] = {
    {'A', K::Up},   {'B', K::Down},  {'C', K::Right}, {'D', K::Left},
    {'H', K::Home}, {'F', K::End},   {'E', K::Begin},
    {'P', K::FunctionKey}, {'Q', K::FunctionKey}, {'R', K::FunctionKey}, {'S', K::FunctionKey},  // F1 to F4
    {'a', K::Up, ctrlBit}, {'b', K::Down, ctrlBit}, {'c', K::Right, ctrlBit}, {'d', K::Left, ctrlBit},  // rxvt's Ctrl forms
};

// The numbers of "Esc [ n ~" (a second number, "n;m", holds the modifier).
constexpr Named tildeNumbers[] = {
    {1, K::Home}, {2, K::Insert}, {3, K::Delete}, {4, K::End}, {5, K::PageUp}, {6, K::PageDown},  // VT220
    {7, K::Home}, {8, K::End},                                                                 // rxvt
    {11, K::FunctionKey}, {12, K::FunctionKey}, {13, K::FunctionKey}, {14, K::FunctionKey},    // F1 to F4
    {15, K::FunctionKey}, {17, K::FunctionKey}, {18, K::FunctionKey}, {19, K::FunctionKey},    // F5 to F8
    {20, K::FunctionKey}, {21, K::FunctionKey}, {23, K::FunctionKey}, {24, K::FunctionKey},    // F9 to F12
    // rxvt's Shift-F3 to Shift-F10, on the numbers of F13 to F20 (which a PC keyboard lacks)
    {25, K::FunctionKey, shiftBit}, {26, K::FunctionKey, shiftBit}, {28, K::FunctionKey, shiftBit},
    {29, K::FunctionKey, shiftBit}, {31, K::FunctionKey, shiftBit}, {32, K::FunctionKey, shiftBit},
    {33, K::FunctionKey, shiftBit}, {34, K::FunctionKey, shiftBit},
    {27, K::None},                   // xterm's "27;m;c~" for a modified character, sent only when asked for
    {200, K::None}, {201, K::None},  // the marks before and after a paste: the text between is typed
};

// The finals of the "n~" forms and the modifier each carries: rxvt ends its
// Shift forms in $, its Ctrl forms in ^ and its Ctrl-Shift forms in @.
constexpr Named tildeFinals[] = {
    {'~', K::None}, {'$', K::None, shiftBit}, {'^', K::None, ctrlBit}, {'@', K::None, ctrlBit | shiftBit},
};
// clang-format on

template <std::size_t n>
const Named* find(const Named (&table)[n], int name) {
  const auto row =
      std::find_if(std::begin(table), std::end(table), [&](const Named& r) { return r.name == name; });
  return row == std::end(table) ? nullptr : row;
}

// The numbers of a sequence's parameters "n;m". A key's parameters are digits
// and at most one semicolon, after xterm's optional mark '>'; anything else
// (the SGR mouse's '<', a reply's '?', an intermediate byte) is no key's.
struct Parameters {
  bool ofAKey = true;
  int count = 0;  // how many numbers, 0 to 2
  int number[2] = {0, 0};
};

Parameters parse(std::string_view text) {
  Parameters p;
  if (!text.empty() && text.front() == '>') text.remove_prefix(1);
  if (text.empty()) return p;
  p.count = 1;
  for (const char c : text) {
    if (c == ';' && p.count == 1) {
      p.count = 2;
    } else if (c >= '0' && c <= '9') {
      int& n = p.number[p.count - 1];
      n = std::min(n * 10 + (c - '0'), 9999);
    } else {
      p.ofAKey = false;
      break;
    }
  }
  return p;
}

int bitsOf(int modifier) { return modifier > 1 ? modifier - 1 : 0; }

// Alt with a character: Alt-A to Alt-Z, Alt-0 to Alt-9, Alt-minus and
// Alt-equals beep. Alt with anything else (a punctuation mark, Backspace, Tab,
// Enter, a control key) is not in the key table.
Key altCharacter(std::uint8_t byte) {
  const bool named = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') || byte == '-' || byte == '=';
  return key(named ? Beep : Nothing);
}

// A letter-final key: the modifier is the second number, or the only one.
KeyAction letterKey(const Named* letter, const Parameters& p, int bits) {
  if (letter == nullptr || !p.ofAKey) return Nothing;
  const int modifier = p.count == 2 ? p.number[1] : p.count == 1 ? p.number[0] : 1;
  return actionOf(letter->key, letter->bits | bitsOf(modifier) | bits);
}

// An "n~" key: the first number names the key, the second holds the modifier.
KeyAction tildeKey(const Named& form, const Parameters& p, int bits) {
  const Named* number = p.ofAKey && p.count > 0 ? find(tildeNumbers, p.number[0]) : nullptr;
  if (number == nullptr) return Nothing;
  const int modifier = p.count == 2 ? p.number[1] : 1;
  return actionOf(number->key, number->bits | form.bits | bitsOf(modifier) | bits);
}

}  // namespace

enum class KeyDecoder::Action : std::uint8_t {
  Execute,        // a byte between keys: its own key
  Hold,           // a byte of a sequence that decides nothing yet
  Prefix,         // Esc after Esc: Alt is held for what follows
  Begin,          // Esc [ or Esc O: no parameters yet
  Collect,        // a parameter or intermediate byte
  Dollar,         // $: the final of rxvt's Shift forms after a number, an intermediate byte otherwise
  EscDispatch,    // Esc and a character: Alt with that character's key
  CsiDispatch,    // the final byte of Esc [ ...
  Ss3Dispatch,    // the final byte of Esc O ...
  LinuxDispatch,  // the letter after Esc [ [
  MouseStart,     // Esc [ M: an X10 mouse report, three bytes of any value follow
  MouseByte,      // one of those three
  Ignore,         // a byte that no sequence holds (a control byte, DEL, a byte above ASCII): both are dropped
  Restart,        // Esc inside a sequence: the sequence ends as cut short, and a new one begins
  Put,            // a byte of a device control string, kept for the answer
  Swallow,        // a byte of another control string
  Cancel,         // CAN or SUB inside a string: it ends, and gives no key
  StringEnd,      // the ST (Esc \), or an OSC's BEL, that ends a control string
  StringBreak,    // Esc and another byte inside a string: the string ends, the Esc begins the next sequence
};

struct KeyDecoder::Transition {
  State state;
  std::uint8_t first, last;
  Action action;
  State next;
};

// clang-format off
const KeyDecoder::Transition KeyDecoder::transitions[] = {
    {Ground,      27,   27,   Action::Hold,          Escape},
    {Ground,      0,    255,  Action::Execute,       Ground},

    {Escape,      27,   27,   Action::Prefix,        Escape},
    {Escape,      '[',  '[',  Action::Begin,         CsiEntry},
    {Escape,      'O',  'O',  Action::Begin,         Ss3},
    {Escape,      'P',  'P',  Action::Begin,         DcsString},
    {Escape,      ']',  ']',  Action::Begin,         OscString},
    {Escape,      'X',  'X',  Action::Begin,         OtherString},
    {Escape,      '^',  '_',  Action::Begin,         OtherString},
    {Escape,      0,    255,  Action::EscDispatch,   Ground},

    {CsiEntry,    '[',  '[',  Action::Hold,          LinuxFKey},
    {CsiEntry,    'M',  'M',  Action::MouseStart,    MouseReport},
    {CsiEntry,    27,   27,   Action::Restart,       Escape},
    {CsiEntry,    0x20, 0x3F, Action::Collect,       Csi},
    {CsiEntry,    0x40, 0x7E, Action::CsiDispatch,   Ground},
    {CsiEntry,    0,    255,  Action::Ignore,        Ground},

    {Csi,         27,   27,   Action::Restart,       Escape},
    {Csi,         '$',  '$',  Action::Dollar,        Csi},
    {Csi,         0x20, 0x3F, Action::Collect,       Csi},
    {Csi,         0x40, 0x7E, Action::CsiDispatch,   Ground},
    {Csi,         0,    255,  Action::Ignore,        Ground},

    {Ss3,         27,   27,   Action::Restart,       Escape},
    {Ss3,         0x30, 0x3F, Action::Collect,       Ss3},
    {Ss3,         0x40, 0x7E, Action::Ss3Dispatch,   Ground},
    {Ss3,         0,    255,  Action::Ignore,        Ground},

    {LinuxFKey,   27,   27,   Action::Restart,       Escape},
    {LinuxFKey,   0,    255,  Action::LinuxDispatch, Ground},

    {MouseReport, 0,    255,  Action::MouseByte,     MouseReport},

    {DcsString,   27,   27,   Action::Hold,          StringEscape},
    {DcsString,   0x18, 0x18, Action::Cancel,        Ground},
    {DcsString,   0x1A, 0x1A, Action::Cancel,        Ground},
    {DcsString,   0,    255,  Action::Put,           DcsString},

    {OscString,   27,   27,   Action::Hold,          StringEscape},
    {OscString,   7,    7,    Action::StringEnd,     Ground},
    {OscString,   0x18, 0x18, Action::Cancel,        Ground},
    {OscString,   0x1A, 0x1A, Action::Cancel,        Ground},
    {OscString,   0,    255,  Action::Swallow,       OscString},

    {OtherString, 27,   27,   Action::Hold,          StringEscape},
    {OtherString, 0x18, 0x18, Action::Cancel,        Ground},
    {OtherString, 0x1A, 0x1A, Action::Cancel,        Ground},
    {OtherString, 0,    255,  Action::Swallow,       OtherString},

    {StringEscape, '\\', '\\', Action::StringEnd,  Ground},
    {StringEscape, 0x18, 0x18, Action::Cancel,      Ground},
    {StringEscape, 0x1A, 0x1A, Action::Cancel,      Ground},
    {StringEscape, 0,    255,  Action::StringBreak, Escape},
};
// clang-format on

const KeyDecoder::Transition& KeyDecoder::transition(State state, std::uint8_t byte) {
  for (const Transition& t : transitions) {
    if (t.state == state && byte >= t.first && byte <= t.last) return t;
  }
  QROOT_ASSERT(false);  // every state ends in a row for all bytes
  return transitions[0];
}

std::optional<Key> KeyDecoder::feed(std::uint8_t byte) {
  if (state_ != State::Ground && state_ != State::Escape && ++length_ > maxSequenceBytes) {
    // A sequence that never ends: dropped with this byte, so that the next is a key.
    const std::optional<Key> cut = cutShort(state_);
    state_ = State::Ground;
    alt_ = false;
    return cut;
  }
  const Transition& t = transition(state_, byte);
  const State from = state_;
  state_ = t.next;
  const std::optional<Key> result = act(t.action, from, byte);
  if (state_ == State::Ground) alt_ = false;
  return result;
}

std::optional<Key> KeyDecoder::act(Action action, State from, std::uint8_t byte) {
  switch (action) {
    case Action::Execute:
      if (byte == erase_ || byte == 8 || byte == 127) return key(Backspace, 8);
      if (byte == 0) return key(Beep);  // Ctrl-2
      // Bytes above ASCII are pieces of typed characters in the terminal's
      // charset, for the caller to convert.
      if (byte >= 0x80) return key(Character, byte);
      return console::keyForByte(byte);
    case Action::Hold: return std::nullopt;
    case Action::Prefix: alt_ = true; return std::nullopt;
    case Action::Begin:
      introducer_ = byte;
      length_ = 0;
      parameters_.clear();
      overlong_ = false;
      digitsAlone_ = true;
      return std::nullopt;
    case Action::Dollar:
      if (!parameters_.empty() && digitsAlone_) {
        state_ = State::Ground;
        return sequenceKey(action, byte);
      }
      [[fallthrough]];
    case Action::Collect:
      digitsAlone_ = digitsAlone_ && byte >= '0' && byte <= '9';
      if (parameters_.size() < maxParameters) {
        parameters_ += static_cast<char>(byte);
      } else {
        overlong_ = true;
      }
      return std::nullopt;
    case Action::EscDispatch: return altCharacter(byte);
    case Action::CsiDispatch:
    case Action::Ss3Dispatch: return sequenceKey(action, byte);
    case Action::LinuxDispatch:  // F1 to F5
      return byte >= 'A' && byte <= 'E' ? sequenceKey(action, byte) : key(Nothing);
    case Action::MouseStart: mouseBytesLeft_ = 3; return std::nullopt;
    case Action::MouseByte:
      if (--mouseBytesLeft_ > 0) return std::nullopt;
      state_ = State::Ground;
      return key(Nothing);
    case Action::Ignore: return key(Nothing);
    case Action::Restart: {
      const std::optional<Key> cut = cutShort(from);
      alt_ = false;
      return cut;
    }
    case Action::Put:
      if (parameters_.size() < maxParameters) {
        parameters_ += static_cast<char>(byte);
      } else {
        overlong_ = true;
      }
      return std::nullopt;
    case Action::Swallow:
    case Action::Cancel: return std::nullopt;
    case Action::StringEnd:
      if (introducer_ == 'P') noteString();
      return std::nullopt;
    case Action::StringBreak:
      alt_ = false;  // the string's Esc begins the sequence: the byte is the one after it
      state_ = State::Escape;
      return feed(byte);
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::cutShort(State state) const {
  switch (state) {
    case State::Escape: return alt_ ? key(Nothing) : key(EraseLine, escape);         // Alt-Esc, or Esc
    case State::Ss3: return parameters_.empty() ? altCharacter('O') : key(Nothing);  // Esc O alone: Alt-O
    case State::DcsString:
    case State::OscString:
    case State::OtherString:  // an introducer alone: Alt with its letter
      if (length_ == 0) return altCharacter(introducer_);
      return std::nullopt;
    case State::StringEscape: return std::nullopt;
    default: return key(Nothing);
  }
}

std::optional<Key> KeyDecoder::expire() {
  if (state_ == State::Ground) return std::nullopt;
  const std::optional<Key> cut = cutShort(state_);
  state_ = State::Ground;
  alt_ = false;
  return cut;
}

void KeyDecoder::noteString() {
  // DECRPSS: "1$r" and the setting as its control would set it ("2 q" for
  // DECSCUSR 2), or "0$r" alone for a question the terminal calls invalid.
  if (overlong_) return;
  const std::string_view text = parameters_;
  if (text == "0$r") {
    answer_ = CursorStyleAnswer{};
    return;
  }
  constexpr std::string_view valid = "1$r", control = " q";
  if (!text.starts_with(valid) || !text.ends_with(control)) return;
  const std::string_view number = text.substr(valid.size(), text.size() - valid.size() - control.size());
  if (number.empty() || number.size() > 3 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return;
  int style = 0;
  for (const char c : number) style = style * 10 + (c - '0');
  answer_ = CursorStyleAnswer{style};
}

Key KeyDecoder::sequenceKey(Action dispatch, std::uint8_t final) const {
  Parameters p = parse(parameters_);
  if (overlong_) p.ofAKey = false;
  const int alt = alt_ ? altBit : 0;
  switch (dispatch) {
    case Action::CsiDispatch:
    case Action::Dollar:
      if (const Named* form = find(tildeFinals, final)) return key(tildeKey(*form, p, alt));
      return key(letterKey(find(csiFinals, final), p, alt));
    case Action::Ss3Dispatch: return key(letterKey(find(ss3Finals, final), p, alt));
    default: return key(actionOf(K::FunctionKey, alt));  // LinuxDispatch
  }
}

}  // namespace qroot::platform
