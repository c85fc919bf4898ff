// The end's bytes, kept where a signal's handler can read them: plain arrays,
// switched by one atomic index; written with write(2) alone.
#include "platform/TerminalEnd.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace qroot::platform {

namespace {

void writeAll(int descriptor, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(descriptor, bytes + done, size - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone
    }
  }
}

// The decimal digits of a positive number, at `out`; their count.
std::size_t putDecimal(char* out, unsigned value) {
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

}  // namespace

bool TerminalEnd::Bytes::set(std::string_view bytes) {
  if (bytes.size() > capacity) return false;
  std::memcpy(data, bytes.data(), bytes.size());
  size = bytes.size();
  return true;
}

void TerminalEnd::update(const Ends& ends) {
  Slot& slot = slots_[1 - current_];
  slot.rows = ends.rows;
  slot.otherKnown = ends.otherKnown;
  slot.otherResetsRegion = ends.otherResetsRegion;
  // Half an end would be worse than none.
  if (!slot.sameSize.set(ends.sameSize) || !slot.otherBefore.set(ends.otherBefore) ||
      !slot.otherAfter.set(ends.otherAfter)) {
    slot.sameSize.size = slot.otherBefore.size = slot.otherAfter.size = 0;
    slot.otherResetsRegion = false;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  current_ = 1 - current_;
}

void TerminalEnd::writeTo(int descriptor) const {
  const int savedErrno = errno;
  const Slot& slot = slots_[current_];
  winsize size{};
  const int rows = ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
  if (slot.rows == 0 || rows == 0 || rows == slot.rows || !slot.otherKnown) {
    writeAll(descriptor, slot.sameSize.data, slot.sameSize.size);
  } else {
    // The scroll region of the whole screen at its new height: DECSTBM, as
    // the entry's csr writes it (otherKnown says so).
    char bytes[2 * capacity + 16];
    std::size_t length = 0;
    const auto put = [&](const char* from, std::size_t count) {
      std::memcpy(bytes + length, from, count);
      length += count;
    };
    put(slot.otherBefore.data, slot.otherBefore.size);
    if (slot.otherResetsRegion) {
      put("\x1b[1;", 4);
      length += putDecimal(bytes + length, static_cast<unsigned>(rows));
      put("r", 1);
    }
    put(slot.otherAfter.data, slot.otherAfter.size);
    writeAll(descriptor, bytes, length);
  }
  errno = savedErrno;
}

}  // namespace qroot::platform
