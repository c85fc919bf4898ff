// The terminal's key decoder on any byte sequence, with the typed characters
// behind it as the keyboard wires them. The first byte picks the erase
// character and the charset (UTF-8 or KOI8-R). Then the bytes are fed one by
// one; while a sequence is held, the byte after the fed one says by its low
// bit whether the short wait for the rest of the sequence runs out there.
//
// Where a sequence begins and ends comes from a model of the forms that
// terminals send, written here as a grammar over the input, not as the
// decoder's table:
//   sequence  = Esc {Esc} [ "[" csi | "O" ss3 | "P" dcs | "]" osc
//                          | ( "X" | "^" | "_" ) string | any other byte ]
//   csi       = "[" byte                    (the Linux console's F1 to F5)
//             | "M" byte byte byte          (an X10 mouse report, of any bytes)
//             | {0x20 to 0x3F} end          (also SGR and urxvt mouse reports)
//   ss3       = {0x30 to 0x3F} end
//   end       = a byte 0x40 to 0x7E, a "$" after digits alone (rxvt's Shift
//               forms), or any byte that cannot continue the sequence
//   dcs, string = {any byte but Esc, CAN, SUB} ( Esc "\" | CAN | SUB
//                 | Esc CAN | Esc SUB | Esc )
//   osc       = the same, and BEL ends it too
// An Esc inside a csi or ss3 (not in a mouse report) cuts it short and begins
// the next sequence, and a wait cuts any sequence short. A control string
// ends at its terminator Esc \ (or an OSC's BEL), or at the CAN or SUB that
// cancels it; an Esc in it followed by any other byte ends it and begins the
// next sequence. A device control string's answer is the cursor style's
// answer where it reads "1$r", one to three digits and " q" (the style), or
// "0$r" alone (the terminal could not tell), and ends in Esc \. The inputs
// are shorter than the decoder's bound on a sequence's length, which its
// unit test checks.
// Checked: the decoder holds a sequence exactly as long as the model does; a
// byte outside a sequence gives its key at once, a printable one itself; a
// sequence ends in exactly one key, never a typed character but the keypad's
// (Esc O and p to y, n, k, m, j, o or X, which are 0 to 9, ., +, -, *, /
// and =, as the main keys of these characters); a sequence after
// an Esc of its own (Alt) gives no key but a beep or nothing, since the key
// table names no Alt key that acts; a control string gives no key at
// all, nor does a wait inside it (but right after its introducer: Alt with
// that letter, a beep or nothing);
// the cursor style's answer is noted at a string's terminator exactly when
// the model reads one there, and with its style; the wait leaves nothing held.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/LineEditor.h"
#include "platform/KeyDecoder.h"
#include "platform/TypedCharacters.h"
#include "tests/fuzz/fuzzCheck.h"

namespace {

using qroot::console::Key;
using qroot::console::KeyAction;
using qroot::platform::KeyDecoder;
using qroot::platform::TerminalCharset;
using qroot::platform::TypedCharacters;

constexpr std::uint8_t eraseCharacters[] = {127, 8, 21, 0};
constexpr std::uint8_t escape = 27;

// Where a fed byte stands in the model.
enum class Place {
  Alone,   // outside any sequence: a key by itself
  Opens,   // the Esc that begins a sequence
  Inside,  // within a sequence, not its end
  Closes,  // the end of a sequence
  Breaks,  // an Esc inside a sequence: that one ends, and the next begins
  Quiet,   // the end of a control string: no key
};

class Run {
 public:
  Run(const std::uint8_t* data, std::size_t size)
      : data_(data),
        size_(size),
        erase_(eraseCharacters[data[0] & 3]),
        charset_((data[0] & 4) != 0 ? "KOI8-R" : "UTF-8"),
        characters_(charset_),
        decoder_(erase_) {}

  void all() {
    while (at_ < size_) {
      if (next() == escape) {
        feed(Place::Opens);
        sequence();
      } else {
        feed(Place::Alone);
      }
    }
    QROOT_FUZZ_CHECK(!decoder_.pending(), "a sequence held at the end");
  }

 private:
  std::uint8_t next() const { return data_[at_]; }

  // Feeds the next byte, standing at `place` in the model, and checks the key.
  void feed(Place place) {
    const std::uint8_t byte = data_[at_++];
    const std::optional<Key> key = decoder_.feed(byte);
    const bool held = place == Place::Opens || place == Place::Inside || place == Place::Breaks;
    const bool keyed = place == Place::Alone || place == Place::Closes || place == Place::Breaks;
    QROOT_FUZZ_CHECK(decoder_.pending() == held && key.has_value() == keyed,
                     "byte %d at place %d: held %d, a key %d", byte, static_cast<int>(place),
                     decoder_.pending(), key.has_value());
    answer_ = decoder_.takeCursorStyleAnswer();
    QROOT_FUZZ_CHECK(!answer_ || place == Place::Quiet, "an answer noted at byte %d", byte);
    if (!key) return;
    if (place != Place::Alone) {
      endOfSequence(*key);
    } else if (byte == erase_ || byte == 8 || byte == 127) {
      QROOT_FUZZ_CHECK(key->action == KeyAction::Backspace, "the erase byte %d is not Backspace", byte);
    } else if (byte >= 32 && byte < 127) {
      QROOT_FUZZ_CHECK(key->action == KeyAction::Character && key->code == byte, "the byte %d not typed",
                       byte);
    } else if (key->action == KeyAction::Character && key->code >= 0x80) {
      characters_.feed(key->code);
    }
  }

  // Before each further byte of a sequence: whether the wait runs out first,
  // as the byte after the fed one says, or as the end of the input does. If
  // so, the decoder is told, and the sequence has ended, with a key where
  // `keyed` (not inside a device control string).
  bool cut(bool keyed = true) {
    if (at_ < size_ && (data_[at_++] & 1) == 0 && at_ < size_) return false;
    const std::optional<Key> key = decoder_.expire();
    QROOT_FUZZ_CHECK(key.has_value() == keyed && !decoder_.pending(), "the wait: a key %d, held %d",
                     key.has_value(), decoder_.pending());
    if (key) endOfSequence(*key);
    return true;
  }

  // The rest of a sequence whose Esc has been fed. An Esc that breaks it off
  // begins the next, which the loop goes on with.
  void sequence() {
    for (bool again = true; again;) {
      alt_ = false;
      again = !cut() && afterEscape();
    }
  }

  // The byte after a sequence's Esc, and what follows it; whether an Esc
  // broke the sequence off.
  bool afterEscape() {
    while (next() == escape) {  // Esc Esc: Alt with what follows
      feed(Place::Inside);
      alt_ = true;
      if (cut()) return false;
    }
    if (next() == '[') {
      feed(Place::Inside);
      return csi();
    }
    if (next() == 'O') {
      feed(Place::Inside);
      return ss3();
    }
    const std::uint8_t introducer = next();
    if (introducer == 'P' || introducer == ']' || introducer == 'X' || introducer == '^' ||
        introducer == '_') {
      feed(Place::Inside);
      return string(introducer);
    }
    feed(Place::Closes);
    return false;
  }

  // A control string after its introducer. An Esc in it that is not its
  // terminator's begins the next sequence, which goes on here.
  bool string(std::uint8_t introducer) {
    constexpr std::uint8_t cancel = 0x18, substitute = 0x1A, bell = 7;
    std::string text;
    for (;;) {
      if (cut(text.empty())) return false;  // an introducer alone is Alt with its letter
      const std::uint8_t b = next();
      if (b == escape) {
        feed(Place::Inside);
        if (cut(false)) return false;
        if (next() == cancel || next() == substitute) {
          feed(Place::Quiet);
          return false;
        }
        if (next() != '\\') {
          alt_ = false;
          return afterEscape();
        }
        feed(Place::Quiet);
        const std::optional<std::optional<int>> expected =
            introducer == 'P' ? answerIn(text) : std::optional<std::optional<int>>{};
        QROOT_FUZZ_CHECK(
            answer_.has_value() == expected.has_value() && (!answer_ || answer_->style == *expected),
            "the answer in a string of %zu bytes", text.size());
        return false;
      }
      if (b == cancel || b == substitute || (b == bell && introducer == ']')) {
        feed(Place::Quiet);
        return false;
      }
      feed(Place::Inside);
      text += static_cast<char>(b);
    }
  }

  // The cursor style's answer that a string's text is: a style, none (the
  // terminal could not tell), or no answer at all.
  static std::optional<std::optional<int>> answerIn(const std::string& text) {
    if (text == "0$r") return std::optional<int>{};
    const std::size_t digits = text.size() >= 5 ? text.size() - 5 : 0;
    if (text.rfind("1$r", 0) != 0 || digits < 1 || digits > 3 || text.compare(3 + digits, 2, " q") != 0)
      return std::nullopt;
    int style = 0;
    for (std::size_t i = 3; i < 3 + digits; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      style = style * 10 + (text[i] - '0');
    }
    return std::optional<int>{style};
  }

  // csi and ss3 after their introducer; each says whether an Esc broke it off.
  bool csi() {
    if (cut()) return false;
    if (next() == '[') {
      feed(Place::Inside);
      return !cut() && last();
    }
    if (next() == 'M') {
      feed(Place::Inside);
      for (int i = 0; i < 3; ++i) {
        if (cut()) return false;
        feed(i < 2 ? Place::Inside : Place::Closes);
      }
      return false;
    }
    for (bool digitsAlone = true, first = true;; first = false) {
      const std::uint8_t b = next();
      if ((b == '$' && digitsAlone && !first) || b < 0x20 || b > 0x3F) return last();
      digitsAlone = digitsAlone && b >= '0' && b <= '9';
      feed(Place::Inside);
      if (cut()) return false;
    }
  }

  bool ss3() {
    for (;;) {
      if (cut()) return false;
      if (next() < 0x30 || next() > 0x3F) {
        keypad_ = keypadCharacter(next());
        return last();
      }
      feed(Place::Inside);
    }
  }

  // The character of the keypad's key in application mode that "Esc O" and
  // `final` are, if any.
  static std::optional<std::uint8_t> keypadCharacter(std::uint8_t final) {
    const std::string finals = "pqrstuvwxynkmjoX", characters = "0123456789.+-*/=";
    const std::size_t at = finals.find(static_cast<char>(final));
    if (at == std::string::npos) return std::nullopt;
    return static_cast<std::uint8_t>(characters[at]);
  }

  // The byte that ends a sequence, unless it is an Esc that breaks it off.
  bool last() {
    const bool breaks = next() == escape;
    feed(breaks ? Place::Breaks : Place::Closes);
    return breaks;
  }

  void endOfSequence(const Key& key) {
    QROOT_FUZZ_CHECK(key.action != KeyAction::Character || (keypad_ && key.code == *keypad_),
                     "a character %d from a sequence", key.code);
    keypad_.reset();
    QROOT_FUZZ_CHECK(!alt_ || key.action == KeyAction::Beep || key.action == KeyAction::Nothing,
                     "an Alt key that acts: %d", static_cast<int>(key.action));
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 1;
  std::uint8_t erase_;
  TerminalCharset charset_;
  TypedCharacters characters_;
  KeyDecoder decoder_;
  bool alt_ = false;                    // the sequence came after an Esc of its own
  std::optional<std::uint8_t> keypad_;  // the sequence is a key of the keypad, which types this character
  std::optional<qroot::platform::CursorStyleAnswer> answer_;  // noted at the last byte fed
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Run(data, size).all();
  return 0;
}
