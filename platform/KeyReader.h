// The keys of a terminal: the bytes it sends, from wherever they come
// (KeyBytes: a Linux terminal's descriptor, the page's terminal), decoded from
// the terminal's sequences and charset into the line editor's keys, with the
// waits. A lone Esc is the Esc key once a short wait brings no further byte.
// Any other sequence begun is read to its end however slowly its pieces come
// (over a remote link they come apart), up to a bound on its whole time.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "base/raiseError.h"
#include "console/KeyTable.h"
#include "platform/KeyDecoder.h"
#include "platform/TypedCharacters.h"

namespace qroot::platform {

// The bytes that a terminal sends, as its keyboard reads them.
class KeyBytes {
 public:
  struct Read {
    enum class Kind : std::uint8_t { Byte, Nothing, DeviceError };
    Kind kind;
    std::uint8_t byte = 0;
    ErrorCode error = ErrorCode::DeviceIOError;
  };
  virtual ~KeyBytes() = default;
  // The next byte, waited for at most `timeoutMilliseconds` (-1: without end;
  // 0: only one that is there); Nothing when none came in time.
  virtual Read read(int timeoutMilliseconds) = 0;
  // How many bytes are there to be read without a wait.
  virtual std::size_t waiting() = 0;
  // Drops the bytes that are there unread.
  virtual void drop() = 0;
};

class KeyReader {
 public:
  // The wait after a lone Esc for the rest of a sequence.
  static constexpr int escapeWaitMilliseconds = 75;
  // The most time a sequence has, from its Esc, to come whole; after it the
  // sequence is dropped, and what comes next is keys again.
  static constexpr int sequenceWaitMilliseconds = 1000;

  // Reads `bytes` of a terminal whose erase character is `eraseCharacter` and
  // whose characters are in `charset`; both outlive this.
  KeyReader(KeyBytes& bytes, std::uint8_t eraseCharacter, const TerminalCharset& charset);

  console::Key nextKey();
  // Whether a key is waiting: what is there is read up to a key.
  bool keyWaiting();
  // Drops every key typed and not yet read, a sequence begun among them to
  // its end; a terminal's answer among them is still taken.
  void discardTypedAhead();

  // The first `bytes` bytes to come were typed before the start, before the
  // terminal was asked anything. With `underLineModes` they went through a
  // line discipline that turned Enter's carriage return into a line feed:
  // there a line feed is Enter again.
  void typedAhead(std::size_t bytes, bool underLineModes) {
    typedAhead_ = bytes;
    if (underLineModes) lineModeBytes_ = bytes;
  }

  // Called with the terminal's answer to the question for its cursor style
  // when it is read among the keys: the style, or none where the terminal
  // could not tell.
  void onCursorStyleAnswer(std::function<void(std::optional<int>)> answer) { answer_ = std::move(answer); }
  // At the end: the answer to the question for the cursor style, if it may
  // still come, read until `deadline` at most and no further than its end.
  // The terminal answers when it reads the question, so its answer stands
  // after the keys typed before the start and before any key typed after it:
  // once such a key has been read, or while keys typed before the start are
  // left (the shell's), there is nothing to wait for. A key that comes during
  // the wait ends it, and what follows stays in the terminal's input.
  void awaitCursorStyleAnswer(std::chrono::steady_clock::time_point deadline);

 private:
  // Reads a byte within `timeoutMilliseconds` (-1: wait) and decodes it.
  // False when nothing came in time.
  bool readKeys(int timeoutMilliseconds);
  // A byte read: decoded, its key taken, an answer in it noted.
  void decode(std::uint8_t byte);
  // What the decoder gave: its key taken, unless it ends a sequence begun
  // before a discard.
  void fromDecoder(std::optional<console::Key> key);
  // How long to wait for the next byte of the sequence held: the Esc wait
  // after a lone Esc, else what is left of the sequence's time (0: none).
  int waitForRest() const;
  void take(console::Key key);
  void noteAnswer();

  KeyBytes& bytes_;
  KeyDecoder decoder_;
  TypedCharacters characters_;
  std::deque<console::Key> keys_;
  std::chrono::steady_clock::time_point sequenceBegan_;  // the Esc of the sequence held
  std::size_t typedAhead_ = 0;                           // bytes typed before the start
  std::size_t lineModeBytes_ = 0;  // of those, the ones still to come under the line modes
  std::size_t bytesRead_ = 0;
  bool keyAfterTypedAhead_ = false;  // a key from a byte after those
  bool answered_ = false;            // the cursor style's answer was read
  bool discarded_ = false;           // the sequence held was begun before a discard
  std::function<void(std::optional<int>)> answer_;
};

}  // namespace qroot::platform
