// Reading the page's terminal: wait for what it sends, decode it.
#include "web/PageKeyboard.h"

#include <array>

namespace qroot::web {

using console::Key;
using console::KeyAction;

PageKeyboard::PageKeyboard() : decoder_(127), characters_("UTF-8") {}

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
      if (const auto key = decoder_.feed(bytes[i])) take(*key);
    }
  }
  return came;
}

Key PageKeyboard::nextKey() {
  while (keys_.empty()) {
    if (decoder_.pending()) {
      if (!readKeys(escapeWaitMilliseconds)) {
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
  return !keys_.empty() || decoder_.pending();
}

void PageKeyboard::discardTypedAhead() {
  readKeys(0);
  keys_.clear();
  decoder_.expire();
}

}  // namespace qroot::web
