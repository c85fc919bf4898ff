// In the page, the C library's sleep gives the page back to the browser for
// its time (emscripten_sleep, through Asyncify), so that the program's short
// pauses do not freeze the page: emscripten's own nanosleep waits busily.
// Linked into the page's program in place of the library's.
#include <emscripten.h>
#include <errno.h>
#include <time.h>

extern "C" int nanosleep(const timespec* duration, timespec* remaining) {
  if (duration == nullptr || duration->tv_nsec < 0 || duration->tv_nsec >= 1000000000 ||
      duration->tv_sec < 0) {
    errno = EINVAL;
    return -1;
  }
  const double milliseconds =
      static_cast<double>(duration->tv_sec) * 1000.0 + static_cast<double>(duration->tv_nsec) / 1.0e6;
  emscripten_sleep(static_cast<unsigned>(milliseconds + 0.999999));
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}
