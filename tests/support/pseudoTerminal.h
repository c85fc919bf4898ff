// A pseudo-terminal for the tests: the program's side (`slave`, where the
// program under test reads keys and writes), and the terminal's side
// (`master`, where the test types and reads what was written).
#pragma once
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace qroot::testing {

class PseudoTerminal {
 public:
  explicit PseudoTerminal(unsigned short rows = 25, unsigned short columns = 80) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool opened() const { return master_ >= 0 && slave_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  // The path of the program's side, for opening it anew.
  std::string slavePath() const { return master_ >= 0 ? ::ptsname(master_) : ""; }

  // Typed at the terminal; false when not all of it went (or the terminal's
  // side is gone).
  bool type(std::string_view bytes) const {
    return master_ >= 0 && ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // The bytes that the program's side holds for reading; -1 when it cannot tell.
  int waiting() const {
    int bytes = 0;
    return ::ioctl(slave_, FIONREAD, &bytes) == 0 ? bytes : -1;
  }
  // Waits until the program's side holds `bytes` bytes for reading (the
  // terminal passes typed bytes on as it gets to them), 5 s at most.
  bool waitForWaiting(int bytes) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waiting() < bytes) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // What is there to read on `descriptor` within `wait` of each piece.
  static std::string readAll(int descriptor, std::chrono::milliseconds wait) {
    std::string bytes;
    for (;;) {
      pollfd ready{descriptor, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return bytes;
      char buffer[4096];
      const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got <= 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // What the program wrote and the terminal has not yet read.
  std::string written(std::chrono::milliseconds wait = std::chrono::milliseconds(50)) const {
    return readAll(master_, wait);
  }

  // The terminal's window made smaller or larger; the program's process
  // group learns of it by SIGWINCH.
  bool resize(unsigned short rows, unsigned short columns) const {
    const winsize size{rows, columns, 0, 0};
    return ::ioctl(master_, TIOCSWINSZ, &size) == 0;
  }
  // The terminal's side goes: a hang-up for the program's.
  void hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace qroot::testing
