// The keyboard of the page: the bytes that the page's terminal sends for the
// keys (xterm's forms, in UTF-8), decoded as a Linux terminal's are, by the
// same key decoder, into the line editor's keys. A lone Esc is the Esc key
// once the short wait brings no further byte.
#pragma once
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
  // The short wait after an Esc, as at a Linux terminal.
  static constexpr int escapeWaitMilliseconds = platform::Keyboard::escapeWaitMilliseconds;

  PageKeyboard();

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

  platform::KeyDecoder decoder_;  // xterm.js sends DEL for Backspace, its erase character
  platform::TypedCharacters characters_;
  std::deque<console::Key> keys_;
  std::function<void(PageTerminalSize)> resize_;
};

}  // namespace qroot::web
