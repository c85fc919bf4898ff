// The keyboard: keys from the terminal on a descriptor, read as they come and
// decoded by the key reader (KeyReader.h), with its waits. A wait for keys
// also wakes when the process is continued after a stop and when the
// terminal's size changes, for the console to take its modes again or to
// follow the size.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "console/ConsoleDevices.h"
#include "platform/KeyReader.h"
#include "platform/TerminalCharset.h"

namespace qroot::platform {

// The terminal's bytes: poll for what is there, read it a byte at a time.
class TerminalBytes final : public KeyBytes {
 public:
  explicit TerminalBytes(int descriptor) : descriptor_(descriptor) {}

  Read read(int timeoutMilliseconds) override;
  std::size_t waiting() override;
  void drop() override;

  // What a continue and a resize call, while they are heeded.
  std::function<void()> resume;
  std::function<void()> resize;
  bool heedsSignals = true;

 private:
  int descriptor_;
};

class Keyboard final : public console::KeySource {
 public:
  // `charset`, the terminal's, outlives this.
  Keyboard(int descriptor, std::uint8_t eraseCharacter, const TerminalCharset& charset)
      : bytes_(descriptor), reader_(bytes_, eraseCharacter, charset) {}
  Keyboard(const Keyboard&) = delete;  // its reader reads its bytes
  Keyboard& operator=(const Keyboard&) = delete;

  // Called when a wait for keys was interrupted because the process was
  // continued after a stop.
  void onResume(std::function<void()> resume) { bytes_.resume = std::move(resume); }
  // Called when a wait for keys was interrupted because the terminal's size
  // changed.
  void onResize(std::function<void()> resize) { bytes_.resize = std::move(resize); }

  console::Key nextKey() override { return reader_.nextKey(); }
  bool keyWaiting() override { return reader_.keyWaiting(); }
  bool isKeyboard() const override { return true; }

  // As the key reader has them.
  void discardTypedAhead() { reader_.discardTypedAhead(); }
  void typedAhead(std::size_t bytes, bool underLineModes) { reader_.typedAhead(bytes, underLineModes); }
  void onCursorStyleAnswer(std::function<void(std::optional<int>)> answer) {
    reader_.onCursorStyleAnswer(std::move(answer));
  }
  // The end's wait for the answer: the end is under way, and a continue or a
  // resize no longer wakes it.
  void awaitCursorStyleAnswer(std::chrono::steady_clock::time_point deadline) {
    bytes_.heedsSignals = false;
    reader_.awaitCursorStyleAnswer(deadline);
  }

 private:
  TerminalBytes bytes_;
  KeyReader reader_;
};

}  // namespace qroot::platform
