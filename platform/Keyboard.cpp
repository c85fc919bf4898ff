// Reading the terminal: poll for what is there, read it a byte at a time,
// decode it.
// A failed read becomes a device-error key for the line editor to raise; a
// terminal that has hung up gives one, not a busy loop.
#include "platform/Keyboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Signals.h"
#include "platform/StandardStreams.h"

namespace qroot::platform {

using console::Key;
using console::KeyAction;

Keyboard::Keyboard(int descriptor, std::uint8_t eraseCharacter, const TerminalCharset& charset)
    : descriptor_(descriptor), decoder_(eraseCharacter), characters_(charset) {}

void Keyboard::fromDecoder(std::optional<Key> key) {
  if (discarded_) {
    if (!decoder_.pending()) discarded_ = false;
    return;
  }
  if (key) take(*key);
}

void Keyboard::take(Key key) {
  if (bytesRead_ > typedAhead_) keyAfterTypedAhead_ = true;
  if (key.action == KeyAction::Character && key.code >= 0x80) {
    const auto byte = characters_.feed(key.code);
    if (!byte || *byte == 253) return;  // not in code page 866, or the ignored 253
    key.code = *byte;
  }
  keys_.push_back(key);
}

bool Keyboard::readKeys(int timeoutMilliseconds) {
  // The wait also wakes when the process is continued after a stop, and when
  // the terminal's size changes.
  pollfd ready[] = {{descriptor_, POLLIN, 0}, {notedDescriptor(), POLLIN, 0}};
  int polled;
  for (;;) {
    polled = ::poll(ready, 2, timeoutMilliseconds);
    if (polled < 0 && errno != EINTR) break;
    if (polled < 0 || ready[1].revents != 0) {
      const NotedSignals noted = takeNotedSignals();
      if (noted.resumed && resume_) resume_();
      if (noted.resized && resize_) resize_();
    }
    if (polled == 0 || (polled > 0 && ready[0].revents != 0)) break;
  }
  if (polled == 0) return false;
  std::uint8_t byte = 0;
  const ssize_t count = readByte(byte);
  if (count <= 0) {
    const int error = count == 0 ? ENXIO : errno;
    if (error == EAGAIN || error == EWOULDBLOCK) return false;
    keys_.push_back(Key{KeyAction::DeviceError, 0, deviceErrorFor(error)});
    return true;
  }
  decode(byte);
  return true;
}

ssize_t Keyboard::readByte(std::uint8_t& byte) {
  // One byte at a time: what the keys used do not take stays in the terminal's
  // input, for whatever reads it after the program (the shell, at the end).
  ssize_t count;
  do count = ::read(descriptor_, &byte, 1);
  while (count < 0 && errno == EINTR);
  if (count == 1) ++bytesRead_;
  return count;
}

void Keyboard::decode(std::uint8_t byte) {
  if (lineModeBytes_ > 0) {
    --lineModeBytes_;
    if (byte == '\n') byte = '\r';
  }
  const bool began = !decoder_.pending();
  fromDecoder(decoder_.feed(byte));
  if (began && decoder_.pending()) sequenceBegan_ = std::chrono::steady_clock::now();
  noteAnswer();
}

int Keyboard::waitForRest() const {
  if (decoder_.loneEscape()) return escapeWaitMilliseconds;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      sequenceBegan_ + std::chrono::milliseconds(sequenceWaitMilliseconds) -
      std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void Keyboard::noteAnswer() {
  const std::optional<CursorStyleAnswer> answer = decoder_.takeCursorStyleAnswer();
  if (!answer) return;
  answered_ = true;
  if (answer_) answer_(answer->style);
}

Key Keyboard::nextKey() {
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

bool Keyboard::keyWaiting() {
  // What is there is read up to a key: a report of the terminal's, which is
  // no key, does not count, nor does a control string still coming.
  while (keys_.empty() && readKeys(0)) {
  }
  return !keys_.empty() || decoder_.keyPending();
}

void Keyboard::discardTypedAhead() {
  // What is there is read first, so that an answer of the terminal's among
  // the keys is taken.
  int waiting = 0;
  if (::ioctl(descriptor_, FIONREAD, &waiting) != 0) waiting = 0;
  for (; waiting > 0 && readKeys(0); --waiting) {
    if (!keys_.empty() && keys_.back().action == KeyAction::DeviceError) break;
  }
  ::tcflush(descriptor_, TCIFLUSH);
  lineModeBytes_ = 0;
  bytesRead_ = std::max(bytesRead_, typedAhead_);  // what was typed before the start is gone too
  keys_.clear();
  // A sequence begun is read to its end, so that nothing of it is typed
  // later, and its key, one typed ahead, goes too. A lone Esc goes now.
  if (decoder_.loneEscape()) decoder_.expire();
  discarded_ = decoder_.pending();
}

void Keyboard::awaitCursorStyleAnswer(std::chrono::steady_clock::time_point deadline) {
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
    pollfd ready{descriptor_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, timeout);
    if (polled < 0 && errno == EINTR) continue;
    std::uint8_t byte = 0;
    if (polled <= 0 || readByte(byte) != 1) {
      decoder_.expire();
      return;
    }
    decode(byte);
    if (keyAfterTypedAhead_) return;  // a key typed at the end
  }
}

}  // namespace qroot::platform
