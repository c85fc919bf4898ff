// The keys of the line editor's key table from the bytes that terminals send:
// the xterm, VT220, rxvt, Linux console, PuTTY and tmux/screen forms of the
// cursor and editing keys with their Shift, Ctrl and Alt forms, Shift-Tab,
// F1 to F12 with their modifiers, and Alt with a character. Each key acts as
// the PC keyboard's key that it is; one the key table does not name is
// ignored. What terminals send that is no key (mouse reports, focus reports,
// the marks around a paste, replies) is swallowed whole. A sequence is read up
// to its end however it arrives, and nothing of a sequence ever becomes a
// typed character. Bytes above ASCII come out unchanged as characters: they
// are the terminal's charset's to convert.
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
  enum class State : std::uint8_t {
    Ground,       // between keys
    Escape,       // after Esc, or after Esc Esc (Alt with what follows)
    CsiEntry,     // after Esc [
    Csi,          // inside Esc [ ..., after its first byte
    Ss3,          // inside Esc O ...
    LinuxFKey,    // after Esc [ [: the Linux console's F1 to F5
    MouseReport,  // the three bytes after Esc [ M
  };
  using enum State;  // for the table of transitions

  enum class Action : std::uint8_t;
  struct Transition;
  static const Transition transitions[];
  static const Transition& transition(State state, std::uint8_t byte);

  std::optional<console::Key> act(Action action, State from, std::uint8_t byte);
  // The key of a sequence that ends in `final`, from what was collected.
  console::Key sequenceKey(Action dispatch, std::uint8_t final) const;
  // The key of a sequence in `state` that a wait or an Esc cuts short.
  console::Key cutShort(State state) const;

  static constexpr std::size_t maxParameters = 32;

  std::uint8_t erase_;
  State state_ = State::Ground;
  bool alt_ = false;         // the sequence follows an Esc of its own: Alt was held
  std::string parameters_;   // the parameter and intermediate bytes of a CSI or SS3 sequence
  bool overlong_ = false;    // more of them than any key has
  bool digitsAlone_ = true;  // all of them digits
  int mouseBytesLeft_ = 0;
};

}  // namespace qroot::platform
