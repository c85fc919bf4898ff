// Reading the terminal: poll for what is there, read it a byte at a time,
// decode it.
// A failed read becomes a device-error key for the line editor to raise; a
// terminal that has hung up gives one, not a busy loop.
#include "platform/Keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Signals.h"
#include "platform/StandardStreams.h"

namespace qroot::platform {

using console::Key;
using console::KeyAction;

Keyboard::Keyboard(int descriptor, std::uint8_t eraseCharacter, const std::string& charset)
    : descriptor_(descriptor), decoder_(eraseCharacter), characters_(charset) {}

void Keyboard::take(Key key) {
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
  // One byte at a time: what the keys used do not take stays in the terminal's
  // input, for whatever reads it after the program (the shell, at the end).
  std::uint8_t byte = 0;
  ssize_t count;
  do count = ::read(descriptor_, &byte, 1);
  while (count < 0 && errno == EINTR);
  if (count <= 0) {
    const int error = count == 0 ? ENXIO : errno;
    if (error == EAGAIN || error == EWOULDBLOCK) return false;
    keys_.push_back(Key{KeyAction::DeviceError, 0, deviceErrorFor(error)});
    return true;
  }
  if (typedAheadBytes_ > 0) {
    --typedAheadBytes_;
    if (byte == '\n') byte = '\r';
  }
  if (const auto key = decoder_.feed(byte)) take(*key);
  return true;
}

Key Keyboard::nextKey() {
  while (keys_.empty()) {
    if (decoder_.pending()) {
      if (!readKeys(escapeWaitMilliseconds)) {
        if (const auto key = decoder_.expire()) take(*key);
      }
    } else {
      readKeys(-1);
    }
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool Keyboard::keyWaiting() {
  if (keys_.empty()) readKeys(0);
  return !keys_.empty() || decoder_.pending();
}

void Keyboard::discardTypedAhead() {
  ::tcflush(descriptor_, TCIFLUSH);
  typedAheadBytes_ = 0;
  keys_.clear();
  decoder_.expire();
}

}  // namespace qroot::platform
