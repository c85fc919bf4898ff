// The keyboard of the page: the bytes that the page's terminal sends for the
// keys (xterm's forms, in UTF-8), read by the same key reader as a Linux
// terminal's (platform/KeyReader.h), with the same decoder and waits. A wait
// for keys also wakes when the page's terminal is resized.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "console/ConsoleDevices.h"
#include "platform/KeyReader.h"
#include "platform/TerminalCharset.h"
#include "web/PageTerminal.h"

namespace qroot::web {

class PageKeyboard final : public console::KeySource, private platform::KeyBytes {
 public:
  // `charset`, the terminal's, outlives this.
  explicit PageKeyboard(const platform::TerminalCharset& charset);

  // Called when a wait for keys saw the terminal resized.
  void onResize(std::function<void(PageTerminalSize)> resize) { resize_ = std::move(resize); }

  console::Key nextKey() override { return reader_.nextKey(); }
  bool keyWaiting() override { return reader_.keyWaiting(); }
  bool isKeyboard() const override { return true; }
  // Drops every key typed and not yet read, a sequence begun among them to
  // its end.
  void discardTypedAhead() { reader_.discardTypedAhead(); }

 private:
  // The bytes typed: taken from the page as they come, given a byte at a time.
  Read read(int timeoutMilliseconds) override;
  std::size_t waiting() override;
  void drop() override { typed_.clear(); }
  // A resize followed, and what the page has of the bytes typed taken.
  void takeFromPage();

  std::deque<std::uint8_t> typed_;  // taken from the page, not yet read
  std::function<void(PageTerminalSize)> resize_;
  platform::KeyReader reader_;  // reads this; xterm.js sends DEL for Backspace, its erase character
};

}  // namespace qroot::web
