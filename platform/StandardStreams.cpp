// Byte-by-byte standard streams. Every output byte is one write(2), passed to
// the system as it is produced; errors on output are ignored, as the console
// output never reports failure. Input is read one byte per read(2), so that
// nothing beyond the current entry is taken from a shared input.
#include "platform/StandardStreams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace qroot::platform {

void StandardStreams::writeStandardOutput(std::uint8_t byte) {
  for (;;) {
    const ssize_t written = ::write(STDOUT_FILENO, &byte, 1);
    if (written >= 0) return;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking descriptor: wait until it takes the byte
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return;
  }
}

console::InputByte StandardStreams::readStandardInput() {
  for (;;) {
    std::uint8_t byte = 0;
    const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
    if (count == 1) return {console::InputByte::Kind::Byte, byte};
    if (count == 0) return {console::InputByte::Kind::End};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking descriptor: block in poll, never spin
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return {console::InputByte::Kind::DeviceError, 0, deviceErrorFor(errno)};
  }
}

bool isConsole(int descriptor) { return ::isatty(descriptor) == 1; }

ErrorCode deviceErrorFor(int errorNumber) {
  switch (errorNumber) {
    case EBADF:  // descriptor 0 not open
    case ENXIO:
    case ENODEV: return ErrorCode::DeviceUnavailable;
    case EACCES:
    case EPERM: return ErrorCode::PermissionDenied;
    case ETIMEDOUT: return ErrorCode::DeviceTimeout;
    case ENOMEDIUM: return ErrorCode::DiskNotReady;
    case EMEDIUMTYPE: return ErrorCode::DiskMediaError;
    default:  // EIO, EISDIR (a directory as input) and anything else
      return ErrorCode::DeviceIOError;
  }
}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void exitProcess(int code) { ::_exit(code); }

}  // namespace qroot::platform
