// The line editor: readEntryLine reads one entry, key by key, into an EntryLine.
// Keys come from a KeySource: the keyboard, or the bytes of redirected standard
// input, each byte acting as the key that sends it. Whatever shows the line
// (nothing, when both standard input and output are redirected) is an
// EntryDisplay.
#pragma once
#include <cstdint>
#include <string>

#include "console/ConsoleOutput.h"
#include "console/EntryLine.h"
#include "console/KeyTable.h"

namespace qroot::console {

// Redirected standard input: one byte at a time.
class RedirectedKeys final : public KeySource {
 public:
  explicit RedirectedKeys(ConsoleDevices& devices) : devices_(devices) {}
  Key nextKey() override;
  bool keyWaiting() override { return false; }
  bool isKeyboard() const override { return false; }

 private:
  ConsoleDevices& devices_;
};

// Shows nothing: both standard input and output are redirected.
class NoEntryDisplay final : public EntryDisplay {
 public:
  void beginEntry() override {}
  void redisplay(const EntryLine&, std::size_t, std::size_t) override {}
  void moveCursor(const EntryLine&, std::size_t) override {}
  void showForKeyWait(bool) override {}
  void hideCursorWhileDrawing() override {}
  void switchKeyLine() override {}
};

// Thrown by readEntryLine for the break key, after the edit cursor has moved
// to the end of the line; the program's top level carries out the break end.
struct BreakKeyPressed {};

// Reads one entry and returns its text. At the end of redirected input it
// raises ErrorCode 62 (and a device failure its device code); on the break key
// it throws BreakKeyPressed.
std::string readEntryLine(KeySource& keys, EntryDisplay& display, ConsoleOutput& output);

}  // namespace qroot::console
