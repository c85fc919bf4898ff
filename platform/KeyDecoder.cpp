// The key decoder's state machine, written as a table of transitions in the
// manner of the VT parsers: each state lists its byte ranges, the first row
// that holds the byte wins, and the row names the action and the state that
// follows. A sequence that ends becomes a form of the key table (its
// introducer and its final letter, or the number of its "n~" form) with the
// modifier it carries, and the key table gives the key.
//
// How terminals carry a modifier: as a number m = 1 + bits ("Esc [ 1 ; 5 D",
// "Esc O 5 D", "Esc [ 3 ; 5 ~"; Shift 1, Alt 2, Ctrl 4, Meta 8, which counts
// as Alt), as an Esc of its own before the key's sequence ("Esc Esc [ D",
// rxvt and PuTTY: Alt), or in the final: rxvt's "Esc [ a" to "d" are Shift
// with Up to Left, "Esc O a" to "d" Ctrl with them, and its "n~" forms end
// in $ for Shift, ^ for Ctrl, @ for Ctrl-Shift.
#include "platform/KeyDecoder.h"

#include <algorithm>
#include <string_view>

#include "base/contract.h"
#include "console/KeyTable.h"

namespace qroot::platform {

using console::Form;
using console::Key;
using console::KeyAction;
using console::TerminalKey;

namespace {

constexpr std::uint8_t escape = 27;

Key key(KeyAction action, std::uint8_t code = 0) { return Key{action, code}; }

using enum KeyAction;

// The modifier bits, as the number m of "n;m" holds them: m = 1 + bits.
constexpr int shiftBit = 1, altBit = 2, ctrlBit = 4, metaBit = 8;

console::Modifier modifierOf(int bits) {
  return console::heldModifier((bits & shiftBit) != 0, (bits & ctrlBit) != 0,
                               (bits & (altBit | metaBit)) != 0);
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

// The modifier that the final of an "n~" form carries; -1 for a final that is
// none of them.
int tildeFinalBits(std::uint8_t final) {
  switch (final) {
    case '~': return 0;
    case '$': return shiftBit;
    case '^': return ctrlBit;
    case '@': return ctrlBit | shiftBit;
    default: return -1;
  }
}

// Alt with a byte: Esc and the byte.
Key altKey(std::uint8_t byte) { return console::keyFor({Form::Code, byte, console::Modifier::Alt}); }

}  // namespace

enum class KeyDecoder::Action : std::uint8_t {
  Execute,        // a byte between keys: its own key
  Hold,           // a byte of a sequence that decides nothing yet
  Prefix,         // Esc after Esc: Alt is held for what follows
  Begin,          // Esc [, Esc O or a control string's introducer: nothing collected yet
  Collect,        // a parameter or intermediate byte, or a byte of a device control string (for the answer)
  Dollar,         // $: the final of rxvt's Shift forms after a number, an intermediate byte otherwise
  EscDispatch,    // Esc and a character: Alt with that character's key
  CsiDispatch,    // the final byte of Esc [ ...
  Ss3Dispatch,    // the final byte of Esc O ...
  LinuxDispatch,  // the letter after Esc [ [
  MouseStart,     // Esc [ M: an X10 mouse report, three bytes of any value follow
  MouseByte,      // one of those three
  Ignore,         // a byte that no sequence holds (a control byte, DEL, a byte above ASCII): both are dropped
  Restart,        // Esc inside a sequence: the sequence ends as cut short, and a new one begins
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
    {DcsString,   0,    255,  Action::Collect,       DcsString},

    {OscString,   27,   27,   Action::Hold,          StringEscape},
    {OscString,   7,    7,    Action::StringEnd,     Ground},
    {OscString,   0x18, 0x18, Action::Cancel,        Ground},
    {OscString,   0x1A, 0x1A, Action::Cancel,        Ground},
    {OscString,   0,    255,  Action::Swallow,       OscString},

    {OtherString, 27,   27,   Action::Hold,          StringEscape},
    {OtherString, 0x18, 0x18, Action::Cancel,        Ground},
    {OtherString, 0x1A, 0x1A, Action::Cancel,        Ground},
    {OtherString, 0,    255,  Action::Swallow,       OtherString},

    {StringEscape, '\\', '\\', Action::StringEnd,     Ground},
    {StringEscape, 0x18, 0x18, Action::Cancel,        Ground},
    {StringEscape, 0x1A, 0x1A, Action::Cancel,        Ground},
    {StringEscape, 0,    255,  Action::StringBreak,   Escape},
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
      if (byte == erase_) byte = 127;  // the terminal's Backspace, whatever byte it sends
      // Bytes above ASCII are pieces of typed characters in the terminal's
      // charset, for the caller to convert.
      if (byte >= 0x80) return key(Character, byte);
      return console::keyFor({Form::Byte, byte});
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
    case Action::EscDispatch: return altKey(byte);
    case Action::CsiDispatch:
    case Action::Ss3Dispatch:
    case Action::LinuxDispatch: return sequenceKey(action, byte);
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
    case State::Escape:  // Esc, or Alt-Esc
      return console::keyFor({Form::Code, escape, alt_ ? console::Modifier::Alt : console::Modifier::None});
    case State::Ss3: return parameters_.empty() ? altKey('O') : key(Nothing);  // Esc O alone: Alt-O
    case State::DcsString:
    case State::OscString:
    case State::OtherString:  // an introducer alone: Alt with its letter
      if (length_ == 0) return altKey(introducer_);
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
  const Parameters p = parse(parameters_);
  if (overlong_ || !p.ofAKey) return key(Nothing);
  int bits = alt_ ? altBit : 0;
  TerminalKey found{Form::Csi, final};
  int modifier = p.count == 2 ? p.number[1] : p.count == 1 ? p.number[0] : 1;  // a letter's: the last number
  switch (dispatch) {
    case Action::CsiDispatch:
    case Action::Dollar:
      if (const int carried = tildeFinalBits(final); carried >= 0) {
        if (p.count == 0) return key(Nothing);
        found = {Form::Tilde, static_cast<std::uint16_t>(p.number[0])};
        modifier = p.count == 2 ? p.number[1] : 1;
        bits |= carried;
      } else if (final >= 'a' && final <= 'd') {  // rxvt's Shift forms
        found.name = static_cast<std::uint16_t>(final - 'a' + 'A');
        bits |= shiftBit;
      }
      break;
    case Action::Ss3Dispatch:
      found.form = Form::Ss3;
      if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl forms
        found.name = static_cast<std::uint16_t>(final - 'a' + 'A');
        bits |= ctrlBit;
      }
      break;
    default: found.form = Form::Linux; break;  // LinuxDispatch
  }
  found.modifier = modifierOf(bits | bitsOf(modifier));
  return console::keyFor(found);
}

}  // namespace qroot::platform
