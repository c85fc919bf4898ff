// Reading the page's terminal: wait for what it sends, decode it.
#include "web/PageKeyboard.h"

#include <algorithm>
#include <array>

namespace qroot::web {

using console::Key;
using console::KeyAction;

PageKeyboard::PageKeyboard(const platform::TerminalCharset& charset) : decoder_(127), characters_(charset) {}

void PageKeyboard::take(Key key) {
  if (key.action == KeyAction::Character && key.code >= 0x80) {
    const auto byte = characters_.feed(key.code);
    if (!byte || *byte == 253) return;  // not in code page 866, or the ignored 253
    key.code = *byte;
  }
  keys_.push_back(key);
}

bool PageKeyboard::readKeys(int timeoutMilliseconds) {
  if (timeoutMilliseconds != 0) awaitPageInput(timeoutMilliseconds);
  if (const auto size = takePageResize(); size && resize_) resize_(*size);
  std::array<std::uint8_t, 256> bytes{};
  bool came = false;
  while (const std::size_t count = takePageInput(bytes.data(), bytes.size())) {
    came = true;
    for (std::size_t i = 0; i < count; ++i) {
      const bool began = !decoder_.pending();
      if (const auto key = decoder_.feed(bytes[i])) take(*key);
      if (began && decoder_.pending()) sequenceBegan_ = std::chrono::steady_clock::now();
    }
  }
  return came;
}

int PageKeyboard::waitForRest() const {
  if (decoder_.loneEscape()) return escapeWaitMilliseconds;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      sequenceBegan_ + std::chrono::milliseconds(sequenceWaitMilliseconds) -
      std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

Key PageKeyboard::nextKey() {
  while (keys_.empty()) {
    if (decoder_.pending()) {
      const int wait = waitForRest();
      if (wait == 0 || !readKeys(wait)) {
        if (const auto key = decoder_.expire()) take(*key);
      }
    } else {
      readKeys(-1);
    }
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool PageKeyboard::keyWaiting() {
  readKeys(0);
  return !keys_.empty() || decoder_.keyPending();
}

void PageKeyboard::discardTypedAhead() {
  readKeys(0);
  keys_.clear();
  decoder_.expire();
}

}  // namespace qroot::web
