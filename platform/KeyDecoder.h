// The keys of the line editor's key table from the bytes that terminals send:
// the xterm, VT220, rxvt, Linux console, PuTTY and tmux/screen forms of the
// cursor and editing keys, their Ctrl forms, Shift-Tab, F1 to F12 with their
// modifiers, and Alt with a letter or digit. A control sequence is read up to
// its final byte, however it arrives; an unknown one is swallowed whole, and
// nothing of a sequence ever becomes a typed character. Bytes above ASCII come
// out unchanged as characters: they are the terminal's charset's to convert.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "console/LineEditor.h"

namespace qroot::platform {

class KeyDecoder {
 public:
  // The terminal's erase character (from its modes), Backspace as well as 8 and 127.
  explicit KeyDecoder(std::uint8_t eraseCharacter = 127) : erase_(eraseCharacter) {}

  // Takes one byte; gives the key it completes, if any.
  std::optional<console::Key> feed(std::uint8_t byte);
  // The short wait after an Esc passed with no further byte: a lone Esc is the
  // Esc key, and an unfinished sequence is dropped.
  std::optional<console::Key> expire();
  // Whether bytes of an unfinished sequence are held (the caller then waits
  // briefly before calling expire).
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, Ss3 };

  std::optional<console::Key> plainByte(std::uint8_t byte) const;
  console::Key csiKey(std::uint8_t final) const;
  console::Key ss3Key(std::uint8_t final) const;

  std::uint8_t erase_;
  State state_ = State::Ground;
  std::string parameters_;  // the parameter and intermediate bytes of a CSI sequence
};

}  // namespace qroot::platform
