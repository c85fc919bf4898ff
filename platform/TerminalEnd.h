// What every end of the program writes to put the terminal back: the key
// line's row blanked, the whole screen's scrolling again, the cursor visible
// at the console cursor in the style found, autowrap on. The display keeps it
// current as it changes the terminal's modes; the normal end and the handler
// of a signal that ends or stops the process both write it with writeTo, so
// that every end leaves the same terminal for the same state.
#pragma once
#include <csignal>
#include <cstddef>
#include <string_view>

namespace qroot::platform {

class TerminalEnd {
 public:
  // The end for a terminal of `rows` rows (0: whatever its size), and the one
  // for a terminal whose height has changed since: `otherBefore`, the reset
  // of the scroll region for the new height where `otherResetsRegion`, then
  // `otherAfter`. With `otherKnown` false a changed height gets the first.
  // Bytes that do not fit are not kept: the end is then written with nothing.
  struct Ends {
    std::string_view sameSize;
    int rows = 0;
    bool otherKnown = true;
    std::string_view otherBefore;
    bool otherResetsRegion = false;
    std::string_view otherAfter;
  };
  void update(const Ends& ends);

  // Writes the end to the terminal on `descriptor`, for its height as it is
  // now (TIOCGWINSZ). Async-signal-safe: a signal's handler may call it at any
  // point, an update included, and errno is kept.
  void writeTo(int descriptor) const;

 private:
  static constexpr std::size_t capacity = 512;
  struct Bytes {
    char data[capacity];
    std::size_t size = 0;
    bool set(std::string_view bytes);
  };
  struct Slot {
    Bytes sameSize;
    int rows = 0;
    bool otherKnown = true;
    Bytes otherBefore;
    bool otherResetsRegion = false;
    Bytes otherAfter;
  };
  // Two slots: an update fills the one not in use and then switches, so that
  // a handler always reads a whole end.
  Slot slots_[2];
  volatile std::sig_atomic_t current_ = 0;
};

}  // namespace qroot::platform
