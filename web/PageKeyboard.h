// The keyboard of the page: the bytes that the page's terminal sends for the
// keys (xterm's forms, in UTF-8), decoded as a Linux terminal's are, by the
// same key decoder, into the line editor's keys, with the same waits: a lone
// Esc is the Esc key once the short wait brings no further byte, and any other
// sequence is read to its end within its time from its Esc.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "console/ConsoleDevices.h"
#include "platform/KeyDecoder.h"
#include "platform/Keyboard.h"
#include "platform/TypedCharacters.h"
#include "web/PageTerminal.h"

namespace qroot::web {

class PageKeyboard final : public console::KeySource {
 public:
  // The waits of a Linux terminal's keyboard.
  static constexpr int escapeWaitMilliseconds = platform::Keyboard::escapeWaitMilliseconds;
  static constexpr int sequenceWaitMilliseconds = platform::Keyboard::sequenceWaitMilliseconds;

  explicit PageKeyboard(const platform::TerminalCharset& charset);

  // Called when a wait for keys saw the terminal resized.
  void onResize(std::function<void(PageTerminalSize)> resize) { resize_ = std::move(resize); }

  console::Key nextKey() override;
  bool keyWaiting() override;
  bool isKeyboard() const override { return true; }
  // Drops every key typed and not yet read.
  void discardTypedAhead();

 private:
  // Waits for what the terminal sends within `timeoutMilliseconds` (-1: without
  // end; 0: only what is there) and decodes it. False when no byte came.
  bool readKeys(int timeoutMilliseconds);
  void take(console::Key key);
  // How long the rest of the sequence held may still take to come.
  int waitForRest() const;

  platform::KeyDecoder decoder_;  // xterm.js sends DEL for Backspace, its erase character
  platform::TypedCharacters characters_;
  std::deque<console::Key> keys_;
  std::chrono::steady_clock::time_point sequenceBegan_;  // the Esc of the sequence held
  std::function<void(PageTerminalSize)> resize_;
};

}  // namespace qroot::web
