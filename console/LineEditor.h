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

namespace qroot::console {

// What a key does, from the line editor's key table.
enum class KeyAction : std::uint8_t {
  Character,  // an ordinary character, `code` is its byte
  Enter,
  Backspace,
  Delete,
  Tab,
  EraseLine,   // Esc, Ctrl-U
  EraseToEnd,  // Ctrl-End, Ctrl-E
  Insert,      // Ins, Ctrl-R
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  LineFeed,     // Ctrl-J: nothing, but it resets insert mode
  Break,        // Ctrl-C, Ctrl-Break
  KeyLine,      // Ctrl-T
  Beep,         // keys that only sound the bell
  Nothing,      // keys with no action and no bell
  EndOfInput,   // redirected standard input has run out
  DeviceError,  // the device behind standard input failed; `error` says how
};

struct Key {
  KeyAction action;
  std::uint8_t code = 0;
  ErrorCode error = ErrorCode::DeviceIOError;
};

// The key that a byte of redirected standard input acts as.
Key keyForByte(std::uint8_t byte);

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual Key nextKey() = 0;
  // Whether a key is already waiting (typed ahead); redirected input never says so.
  virtual bool keyWaiting() = 0;
  virtual bool isKeyboard() const = 0;
};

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

class EntryDisplay {
 public:
  virtual ~EntryDisplay() = default;
  // The entry begins at the console cursor (after a pending wrap, on the next row).
  virtual void beginEntry() = 0;
  // The line changed from its first changed place on; the display catches up
  // with the text and puts the cursor at the edit place.
  virtual void redisplay(const EntryLine& line, std::size_t firstChanged, std::size_t oldLength) = 0;
  // The edit place moved without a change of text.
  virtual void moveCursor(const EntryLine& line, std::size_t oldEditPosition) = 0;
  virtual void showCursor(bool insertMode) = 0;
  virtual void hideCursor() = 0;
  virtual void switchKeyLine() = 0;
};

// Shows nothing: both standard input and output are redirected.
class NoEntryDisplay final : public EntryDisplay {
 public:
  void beginEntry() override {}
  void redisplay(const EntryLine&, std::size_t, std::size_t) override {}
  void moveCursor(const EntryLine&, std::size_t) override {}
  void showCursor(bool) override {}
  void hideCursor() override {}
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
