// The keyboard: keys from the terminal on a descriptor, read as they come,
// decoded from the terminal's sequences and charset into the line editor's
// keys. A lone Esc is the Esc key once a short wait brings no further byte.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "console/LineEditor.h"
#include "platform/KeyDecoder.h"
#include "platform/TypedCharacters.h"

namespace qroot::platform {

class Keyboard final : public console::KeySource {
 public:
  static constexpr int escapeWaitMilliseconds = 75;

  Keyboard(int descriptor, std::uint8_t eraseCharacter, const std::string& charset);

  // Called when a wait for keys was interrupted because the process was
  // continued after a stop.
  void onResume(std::function<void()> resume) { resume_ = std::move(resume); }
  // Called when a wait for keys was interrupted because the terminal's size
  // changed.
  void onResize(std::function<void()> resize) { resize_ = std::move(resize); }

  console::Key nextKey() override;
  bool keyWaiting() override;
  bool isKeyboard() const override { return true; }

  // Drops every key typed and not yet read.
  void discardTypedAhead();

  // The first `bytes` bytes to come were typed before the modes were switched,
  // under a line discipline that turned Enter's carriage return into a line
  // feed: there a line feed is Enter again.
  void typedAheadUnderLineModes(std::size_t bytes) { typedAheadBytes_ = bytes; }

 private:
  // Reads what the terminal has within `timeoutMilliseconds` (-1: wait) and
  // decodes it. False when nothing came in time.
  bool readKeys(int timeoutMilliseconds);
  void take(console::Key key);

  int descriptor_;
  KeyDecoder decoder_;
  TypedCharacters characters_;
  std::deque<console::Key> keys_;
  std::size_t typedAheadBytes_ = 0;
  std::function<void()> resume_;
  std::function<void()> resize_;
};

}  // namespace qroot::platform
