// Reading keys: a byte at a time from the terminal's bytes, decoded, the
// typed characters turned into code page 866, the keys queued.
// A failed read becomes a device-error key for the line editor to raise.
#include "platform/KeyReader.h"

#include <algorithm>

namespace qroot::platform {

using console::Key;
using console::KeyAction;

KeyReader::KeyReader(KeyBytes& bytes, std::uint8_t eraseCharacter, const TerminalCharset& charset)
    : bytes_(bytes), decoder_(eraseCharacter), characters_(charset) {}

void KeyReader::fromDecoder(std::optional<Key> key) {
  if (discarded_) {
    if (!decoder_.pending()) discarded_ = false;
    return;
  }
  if (key) take(*key);
}

void KeyReader::take(Key key) {
  if (bytesRead_ > typedAhead_) keyAfterTypedAhead_ = true;
  if (key.action == KeyAction::Character && key.code >= 0x80) {
    const auto byte = characters_.feed(key.code);
    if (!byte || *byte == 253) return;  // not in code page 866, or the ignored 253
    key.code = *byte;
  }
  keys_.push_back(key);
}

bool KeyReader::readKeys(int timeoutMilliseconds) {
  const KeyBytes::Read read = bytes_.read(timeoutMilliseconds);
  switch (read.kind) {
    case KeyBytes::Read::Kind::Nothing: return false;
    case KeyBytes::Read::Kind::DeviceError:
      keys_.push_back(Key{KeyAction::DeviceError, 0, read.error});
      break;
    case KeyBytes::Read::Kind::Byte:
      ++bytesRead_;
      decode(read.byte);
      break;
  }
  return true;
}

void KeyReader::decode(std::uint8_t byte) {
  if (lineModeBytes_ > 0) {
    --lineModeBytes_;
    if (byte == '\n') byte = '\r';
  }
  const bool began = !decoder_.pending();
  fromDecoder(decoder_.feed(byte));
  if (began && decoder_.pending()) sequenceBegan_ = std::chrono::steady_clock::now();
  noteAnswer();
}

int KeyReader::waitForRest() const {
  if (decoder_.loneEscape()) return escapeWaitMilliseconds;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      sequenceBegan_ + std::chrono::milliseconds(sequenceWaitMilliseconds) -
      std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void KeyReader::noteAnswer() {
  const std::optional<CursorStyleAnswer> answer = decoder_.takeCursorStyleAnswer();
  if (!answer) return;
  answered_ = true;
  if (answer_) answer_(answer->style);
}

Key KeyReader::nextKey() {
  while (keys_.empty()) {
    if (decoder_.pending()) {
      const int wait = waitForRest();
      if (wait == 0 || !readKeys(wait)) fromDecoder(decoder_.expire());
    } else {
      readKeys(-1);
    }
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyReader::keyWaiting() {
  // A report of the terminal's, which is no key, does not count, nor does a
  // control string still coming.
  while (keys_.empty() && readKeys(0)) {
  }
  return !keys_.empty() || decoder_.keyPending();
}

void KeyReader::discardTypedAhead() {
  // What is there is read first, so that an answer of the terminal's among
  // the keys is taken; no further than a failed read.
  for (std::size_t waiting = bytes_.waiting(); waiting > 0 && readKeys(0); --waiting) {
    if (!keys_.empty() && keys_.back().action == KeyAction::DeviceError) break;
  }
  bytes_.drop();
  lineModeBytes_ = 0;
  bytesRead_ = std::max(bytesRead_, typedAhead_);  // what was typed before the start is gone too
  keys_.clear();
  // A sequence begun is read to its end, so that nothing of it is typed
  // later, and its key, one typed ahead, goes too. A lone Esc goes now.
  if (decoder_.loneEscape()) decoder_.expire();
  discarded_ = decoder_.pending();
}

void KeyReader::awaitCursorStyleAnswer(std::chrono::steady_clock::time_point deadline) {
  if (answered_ || keyAfterTypedAhead_ || bytesRead_ < typedAhead_) return;
  while (!answered_) {
    // A sequence begun is read to its end, within its own time.
    int timeout = 0;
    if (decoder_.pending()) {
      timeout = waitForRest();
      if (timeout == 0) {
        decoder_.expire();
        return;
      }
    } else {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      timeout = static_cast<int>(left.count());
    }
    const KeyBytes::Read read = bytes_.read(timeout);
    if (read.kind != KeyBytes::Read::Kind::Byte) {
      decoder_.expire();
      return;
    }
    ++bytesRead_;
    decode(read.byte);
    if (keyAfterTypedAhead_) return;  // a key typed at the end
  }
}

}  // namespace qroot::platform
