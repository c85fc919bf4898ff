// The keyboard of the page: the bytes that the page's terminal sends for the
// keys (xterm's forms, in UTF-8), read by the same key reader as a Linux
// terminal's (platform/KeyReader.h), with the same decoder and waits. A wait
// for keys also wakes when the page's terminal is resized.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "console/ConsoleDevices.h"
#include "platform/KeyReader.h"
#include "platform/TerminalCharset.h"
#include "web/PageTerminal.h"

namespace qroot::web {

// The bytes typed on the page's terminal: taken from the page as they come,
// given a byte at a time.
class PageBytes final : public platform::KeyBytes {
 public:
  Read read(int timeoutMilliseconds) override;
  std::size_t waiting() override;
  void drop() override;

  // What a resize calls, with the terminal's new size.
  std::function<void(PageTerminalSize)> resize;

 private:
  // A resize followed, and what the page has of the bytes typed taken.
  void takeFromPage();

  std::vector<std::uint8_t> typed_;  // taken from the page
  std::size_t next_ = 0;             // the first of them not yet read
};

class PageKeyboard final : public console::KeySource {
 public:
  // `charset`, the terminal's, outlives this. xterm.js sends DEL for
  // Backspace: its erase character.
  explicit PageKeyboard(const platform::TerminalCharset& charset) : reader_(bytes_, 127, charset) {}
  PageKeyboard(const PageKeyboard&) = delete;  // its reader reads its bytes
  PageKeyboard& operator=(const PageKeyboard&) = delete;

  // Called when a wait for keys saw the terminal resized.
  void onResize(std::function<void(PageTerminalSize)> resize) { bytes_.resize = std::move(resize); }

  console::Key nextKey() override { return reader_.nextKey(); }
  bool keyWaiting() override { return reader_.keyWaiting(); }
  bool isKeyboard() const override { return true; }
  // Drops every key typed and not yet read, a sequence begun among them to
  // its end.
  void discardTypedAhead() { reader_.discardTypedAhead(); }

 private:
  PageBytes bytes_;
  platform::KeyReader reader_;
};

}  // namespace qroot::web
