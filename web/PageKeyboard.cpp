// Reading the page's terminal: wait for what it sends, give it a byte at a time.
#include "web/PageKeyboard.h"

#include <array>
#include <chrono>

namespace qroot::web {

void PageBytes::takeFromPage() {
  if (const auto size = takePageResize(); size && resize) resize(*size);
  if (next_ == typed_.size()) drop();
  std::array<std::uint8_t, 256> bytes{};
  while (const std::size_t count = takePageInput(bytes.data(), bytes.size()))
    typed_.insert(typed_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

platform::KeyBytes::Read PageBytes::read(int timeoutMilliseconds) {
  // A resize wakes the wait too, and the wait goes on for what is left of it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    takeFromPage();
    if (next_ < typed_.size()) return {Read::Kind::Byte, typed_[next_++]};
    int wait = -1;
    if (timeoutMilliseconds >= 0) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {Read::Kind::Nothing};
      wait = static_cast<int>(left.count());
    }
    awaitPageInput(wait);
  }
}

std::size_t PageBytes::waiting() {
  takeFromPage();
  return typed_.size() - next_;
}

void PageBytes::drop() {
  typed_.clear();
  next_ = 0;
}

}  // namespace qroot::web
