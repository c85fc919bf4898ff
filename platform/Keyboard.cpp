// Reading the terminal: poll for what is there, read it a byte at a time.
// A failed read is a device error; a terminal that has hung up gives one, not
// a busy loop.
#include "platform/Keyboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Signals.h"
#include "platform/StandardStreams.h"

namespace qroot::platform {

KeyBytes::Read TerminalBytes::read(int timeoutMilliseconds) {
  // The wait also wakes when the process is continued after a stop, and when
  // the terminal's size changes.
  pollfd ready[] = {{descriptor_, POLLIN, 0}, {notedDescriptor(), POLLIN, 0}};
  const nfds_t watched = heedsSignals ? 2 : 1;
  int polled;
  for (;;) {
    polled = ::poll(ready, watched, timeoutMilliseconds);
    if (polled < 0 && errno != EINTR) break;
    if (heedsSignals && (polled < 0 || ready[1].revents != 0)) {
      const NotedSignals noted = takeNotedSignals();
      if (noted.resumed && resume) resume();
      if (noted.resized && resize) resize();
    }
    if (polled == 0 || (polled > 0 && ready[0].revents != 0)) break;
  }
  if (polled == 0) return {Read::Kind::Nothing};
  // One byte at a time: what the keys used do not take stays in the terminal's
  // input, for whatever reads it after the program (the shell, at the end).
  std::uint8_t byte = 0;
  ssize_t count;
  do count = ::read(descriptor_, &byte, 1);
  while (count < 0 && errno == EINTR);
  if (count == 1) return {Read::Kind::Byte, byte};
  const int error = count == 0 ? ENXIO : errno;
  if (error == EAGAIN || error == EWOULDBLOCK) return {Read::Kind::Nothing};
  return {Read::Kind::DeviceError, 0, deviceErrorFor(error)};
}

std::size_t TerminalBytes::waiting() {
  int count = 0;
  if (::ioctl(descriptor_, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<std::size_t>(count);
}

void TerminalBytes::drop() { ::tcflush(descriptor_, TCIFLUSH); }

}  // namespace qroot::platform
