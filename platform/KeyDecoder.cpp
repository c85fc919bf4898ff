// The key decoder's state machine: ground, after Esc, inside a CSI sequence
// (Esc [), inside an SS3 sequence (Esc O).
#include "platform/KeyDecoder.h"

#include <cstdlib>

namespace qroot::platform {

using console::Key;
using console::KeyAction;

namespace {

constexpr std::uint8_t escape = 27;

Key key(KeyAction action, std::uint8_t code = 0) { return Key{action, code}; }

// The modifier of a CSI sequence "n;m": 1 none, 2 Shift, 3 Alt, 5 Ctrl, and sums.
struct CsiParameters {
  int first = 0;     // 0 when absent
  int modifier = 1;  // 1 when absent
};

CsiParameters parse(const std::string& parameters) {
  CsiParameters p;
  const char* text = parameters.c_str();
  char* end = nullptr;
  p.first = static_cast<int>(std::strtol(text, &end, 10));
  if (*end == ';') p.modifier = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  if (p.modifier < 1) p.modifier = 1;
  return p;
}

bool ctrl(int modifier) { return ((modifier - 1) & 4) != 0; }

// F1 to F12 by the number of their "n~" sequence; 0 for other numbers.
int functionKeyOfTilde(int n) {
  switch (n) {
    case 11: return 1;
    case 12: return 2;
    case 13: return 3;
    case 14: return 4;
    case 15: return 5;
    case 17: return 6;
    case 18: return 7;
    case 19: return 8;
    case 20: return 9;
    case 21: return 10;
    case 23: return 11;
    case 24: return 12;
    default: return 0;
  }
}

// F1 to F12 alone do nothing; with a modifier they only beep.
Key functionKey(int modifier) { return modifier == 1 ? key(KeyAction::Nothing) : key(KeyAction::Beep); }

}  // namespace

std::optional<Key> KeyDecoder::plainByte(std::uint8_t byte) const {
  if (byte == erase_ || byte == 8 || byte == 127) return key(KeyAction::Backspace, 8);
  if (byte == 0) return key(KeyAction::Beep);  // Ctrl-2
  // Bytes above ASCII are pieces of typed characters in the terminal's charset,
  // for the caller to convert.
  if (byte >= 0x80) return key(KeyAction::Character, byte);
  return console::keyForByte(byte);
}

std::optional<Key> KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      if (byte == escape) {
        state_ = State::Escape;
        return std::nullopt;
      }
      return plainByte(byte);
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        parameters_.clear();
        return std::nullopt;
      }
      if (byte == 'O') {
        state_ = State::Ss3;
        return std::nullopt;
      }
      state_ = State::Ground;
      if (byte == escape) {  // Esc Esc: the first was the Esc key, the second starts anew
        state_ = State::Escape;
        return key(KeyAction::EraseLine, escape);
      }
      // Alt with a letter, a digit, minus or equals beeps; Alt with anything else is ignored.
      if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
          byte == '-' || byte == '=')
        return key(KeyAction::Beep);
      return key(KeyAction::Nothing);
    case State::Csi:
      if (byte >= 0x40 && byte <= 0x7E && !(parameters_.empty() && byte == '[')) {
        state_ = State::Ground;
        return csiKey(byte);
      }
      if (parameters_.size() < 32) parameters_ += static_cast<char>(byte);
      if (byte < 0x20 || byte > 0x7E) {  // no byte of a sequence: drop what was read
        state_ = State::Ground;
        return key(KeyAction::Nothing);
      }
      return std::nullopt;
    case State::Ss3: state_ = State::Ground; return ss3Key(byte);
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::expire() {
  const State was = state_;
  state_ = State::Ground;
  switch (was) {
    case State::Ground: return std::nullopt;
    case State::Escape: return key(KeyAction::EraseLine, escape);
    case State::Ss3: return key(KeyAction::Beep);  // Esc O alone: Alt-O
    case State::Csi: break;
  }
  return key(KeyAction::Nothing);
}

Key KeyDecoder::csiKey(std::uint8_t final) const {
  // The Linux console's F1 to F5: Esc [ [ A to Esc [ [ E.
  if (parameters_ == "[") return final >= 'A' && final <= 'E' ? functionKey(1) : key(KeyAction::Nothing);
  const CsiParameters p = parse(parameters_);
  const bool withCtrl = ctrl(p.modifier);
  switch (final) {
    case 'A':
    case 'B': return key(KeyAction::Beep);  // Up, Down
    case 'C': return withCtrl ? key(KeyAction::WordRight) : key(KeyAction::Right);
    case 'D': return withCtrl ? key(KeyAction::WordLeft) : key(KeyAction::Left);
    case 'H': return withCtrl ? key(KeyAction::Beep) : key(KeyAction::Home);
    case 'F': return withCtrl ? key(KeyAction::EraseToEnd) : key(KeyAction::End);
    case 'Z': return key(KeyAction::Beep);  // Shift-Tab
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return functionKey(p.modifier);  // F1 to F4 with a modifier: Esc [ 1 ; m P
    case '~':
    case '^':  // rxvt: the Ctrl forms end in ^
    case '$':  // rxvt: the Shift forms end in $
    case '@': {
      const bool rxvtCtrl = final == '^' || withCtrl;
      switch (p.first) {
        case 1:
        case 7: return rxvtCtrl ? key(KeyAction::Beep) : key(KeyAction::Home);
        case 4:
        case 8: return rxvtCtrl ? key(KeyAction::EraseToEnd) : key(KeyAction::End);
        case 2: return key(KeyAction::Insert);
        case 3: return key(KeyAction::Delete);
        case 5:
        case 6: return key(KeyAction::Beep);  // PgUp, PgDn and their Ctrl forms
        default: break;
      }
      if (const int f = functionKeyOfTilde(p.first); f != 0) {
        return final == '~' ? functionKey(p.modifier) : key(KeyAction::Beep);
      }
      if (p.first >= 25 && p.first <= 34) return key(KeyAction::Beep);  // rxvt's Shift-F3 to Shift-F12
      return key(KeyAction::Nothing);
    }
    default: return key(KeyAction::Nothing);
  }
}

Key KeyDecoder::ss3Key(std::uint8_t final) const {
  switch (final) {
    case 'A':
    case 'B': return key(KeyAction::Beep);
    case 'C': return key(KeyAction::Right);
    case 'D': return key(KeyAction::Left);
    case 'c': return key(KeyAction::WordRight);  // rxvt's Ctrl-Right
    case 'd': return key(KeyAction::WordLeft);   // rxvt's Ctrl-Left
    case 'H': return key(KeyAction::Home);
    case 'F': return key(KeyAction::End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return functionKey(1);
    default: return key(KeyAction::Nothing);
  }
}

}  // namespace qroot::platform
