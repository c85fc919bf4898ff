// The terminal's modes: saved at start-up, switched so that every key reaches
// the line editor as a key, and put back exactly as found on every way out.
#pragma once
#include <termios.h>

#include <optional>

namespace qroot::platform {

class TerminalModes {
 public:
  // Saves the modes of the terminal on `descriptor` and switches them: no echo,
  // no line buffering, no signal keys (Ctrl-C, Ctrl-Z, Ctrl-\ arrive as bytes),
  // no flow control (Ctrl-S, Ctrl-Q are characters), no Ctrl-V or Ctrl-O
  // processing, no CR translation; a read returns each byte as it comes. Keys
  // typed ahead are kept. Nothing when the descriptor is no terminal or the
  // change did not take (the modes are then put back).
  static std::optional<TerminalModes> take(int descriptor);

  // Puts the saved modes back, exactly.
  void restore() const;
  // Switches to the program's modes again (after a stop and continue).
  bool retake() const;

  const termios& saved() const { return saved_; }

 private:
  TerminalModes(int descriptor, const termios& saved) : descriptor_(descriptor), saved_(saved) {}

  int descriptor_;
  termios saved_;
};

// The program's modes derived from the terminal's own.
termios keyByKeyModes(const termios& found);

}  // namespace qroot::platform
