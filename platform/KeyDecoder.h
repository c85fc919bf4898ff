// The grammar of what terminals send, from bytes to the keys of the line
// editor's key table (console/KeyTable.h, which names every key and the
// forms that terminals send it in): a byte by itself, Alt with a byte
// (Esc and the byte), or a sequence (Esc [ ..., Esc O ..., Esc [ [ ...) with
// the modifier it carries, looked up in the table; a form the table does not
// name is any other key, ignored. What terminals send that is no key (mouse
// reports, focus reports, the marks around a paste, replies) is swallowed
// whole. Nothing of a sequence becomes a typed character, but the keypad's
// keys in application mode, which type what the main keys of their
// characters type. Bytes above ASCII come out unchanged as characters: they
// are the terminal's charset's to convert.
//
// Only a lone Esc (or Esc Esc) is ambiguous: the Esc key, or the start of a
// sequence. Once Esc [, Esc O or a control string's introducer has come, the
// sequence is read to its end however slowly it arrives; the caller ends it
// (expire) only when it has waited too long in all. A sequence holds at most
// maxSequenceBytes bytes after its introducer: the byte past them is dropped
// with it, and the bytes after that are keys again.
//
// A control string (DCS Esc P, OSC Esc ], SOS Esc X, PM Esc ^, APC Esc _)
// is a terminal's report, never a key: it gives no key at all, not even one
// that does nothing, so that it cannot end a wait for any key. It holds any
// bytes (line feeds, tabs, UTF-8) up to its terminator, ST (Esc \), or BEL
// as well for an OSC; CAN or SUB cancels it. An Esc inside a string that is
// not its terminator's ends the string and begins the next sequence. C1
// bytes are characters here, so the 8-bit ST (0x9C) is a byte of the string.
// Among the device control strings is the answer to the display's question
// for the cursor style (Esc P 1 $ r Ps SP q Esc \, or Esc P 0 $ r Esc \ where
// the terminal calls the question invalid), which is noted whenever it comes.
//
// An introducer that nothing follows before the caller gives up on it is
// Alt with its letter: Esc O alone is Alt-O, Esc P alone Alt-P.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/KeyTable.h"

namespace qroot::platform {

// The terminal's answer to the question for its cursor style (DECRQSS for
// DECSCUSR): the style it shows, in DECSCUSR's numbers, or none where it
// could not tell.
struct CursorStyleAnswer {
  std::optional<int> style;
};

class KeyDecoder {
 public:
  // The terminal's erase character (from its modes), Backspace as well as 8 and 127.
  explicit KeyDecoder(std::uint8_t eraseCharacter = 127) : erase_(eraseCharacter) {}

  // Takes one byte; gives the key it completes, if any.
  std::optional<console::Key> feed(std::uint8_t byte);
  // The wait for the rest of the sequence is over: a lone Esc is the Esc key,
  // and an unfinished sequence is cut short (a string gives no key).
  std::optional<console::Key> expire();
  // Whether bytes of an unfinished sequence are held.
  bool pending() const { return state_ != State::Ground; }
  // Whether what is held is a lone Esc (or Esc Esc), which only the short
  // Esc wait tells from the start of a sequence.
  bool loneEscape() const { return state_ == State::Escape; }
  // Whether what is held may still give a key: a sequence begun that is no
  // control string.
  bool keyPending() const { return pending() && !inString(state_); }
  // The most bytes a sequence holds after its introducer.
  static constexpr std::size_t maxSequenceBytes = std::size_t{1} << 20;
  // The answer to the question for the cursor style, once, if one was read.
  std::optional<CursorStyleAnswer> takeCursorStyleAnswer() {
    const std::optional<CursorStyleAnswer> answer = answer_;
    answer_.reset();
    return answer;
  }

 private:
  enum class State : std::uint8_t {
    Ground,        // between keys
    Escape,        // after Esc, or after Esc Esc (Alt with what follows)
    CsiEntry,      // after Esc [
    Csi,           // inside Esc [ ..., after its first byte
    Ss3,           // inside Esc O ...
    LinuxFKey,     // after Esc [ [: the Linux console's F1 to F5
    MouseReport,   // the three bytes after Esc [ M
    DcsString,     // inside Esc P ...: a device control string, collected for the answer
    OscString,     // inside Esc ] ...: an operating system command, BEL or ST ends it
    OtherString,   // inside Esc X, Esc ^ or Esc _ ...: SOS, PM, APC, which ST ends
    StringEscape,  // an Esc inside a string: the string terminator's first byte
  };
  static bool inString(State state) { return state >= State::DcsString; }
  using enum State;  // for the table of transitions

  enum class Action : std::uint8_t;
  struct Transition;
  static const Transition transitions[];
  static const Transition& transition(State state, std::uint8_t byte);

  std::optional<console::Key> act(Action action, State from, std::uint8_t byte);
  // The key of a sequence that ends in `final`, from what was collected.
  console::Key sequenceKey(Action dispatch, std::uint8_t final) const;
  // The key of a sequence in `state` that a wait, an Esc or the length bound
  // cuts short; none for a control string begun.
  std::optional<console::Key> cutShort(State state) const;
  // A control string has ended with its terminator.
  void noteString();

  static constexpr std::size_t maxParameters = 32;

  std::uint8_t erase_;
  State state_ = State::Ground;
  bool alt_ = false;             // the sequence follows an Esc of its own: Alt was held
  std::uint8_t introducer_ = 0;  // the byte after the sequence's Esc
  std::size_t length_ = 0;       // the bytes of the sequence after its introducer
  std::string parameters_;       // the parameter and intermediate bytes of a CSI or SS3 sequence, or a DCS's
  bool overlong_ = false;        // more of them than any key has
  bool digitsAlone_ = true;      // all of them digits
  int mouseBytesLeft_ = 0;
  std::optional<CursorStyleAnswer> answer_;
};

}  // namespace qroot::platform
