// What console/ asks of the machine: the interfaces that platform/ supplies
// (or a fake in tests), all of them here, each a few lines.
//   ConsoleDevices  standard input and output as byte streams
//   ScreenView      shows the screen model on the terminal
//   KeySource       the keys of an entry (the keyboard, or redirected input)
//   EntryDisplay    what shows the line being edited
//   TerminalSide    the terminal, when standard input or output is one
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/raiseError.h"
#include "console/KeyTable.h"

namespace qroot::console {

class ScreenModel;
class EntryLine;

// One read of standard input: a byte, the end of the input, or a failure of the
// device behind it (already mapped onto the device error codes).
struct InputByte {
  enum class Kind : std::uint8_t { Byte, End, DeviceError };
  Kind kind;
  std::uint8_t byte = 0;
  ErrorCode error = ErrorCode::DeviceIOError;
};

class ConsoleDevices {
 public:
  virtual ~ConsoleDevices() = default;
  // Passes one byte to standard output by itself; a failed or short write is ignored.
  virtual void writeStandardOutput(std::uint8_t byte) = 0;
  // Blocks for the next byte of standard input.
  virtual InputByte readStandardInput() = 0;
};

// Shows the screen model to the user. Nothing reaches the terminal that is
// not in the model: it draws what changed before every wait for a key.
class ScreenView {
 public:
  virtual ~ScreenView() = default;
  virtual void show(ScreenModel& screen) = 0;
  // The cursor mark for a key wait of the line editor: an underline, or a
  // block in insert mode.
  virtual void showCursor(bool insertMode) = 0;
  // Between keys: hidden while the next frames draw over the cursor's path.
  virtual void hideCursorWhileDrawing() = 0;
  // After the entry: hidden now, until the end shows it again.
  virtual void hideCursorNow() = 0;
  // The console bell, after what the screen holds has been drawn.
  virtual void ringBell(ScreenModel& screen) = 0;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual Key nextKey() = 0;
  // Whether a key is already waiting (typed ahead); redirected input never says so.
  virtual bool keyWaiting() = 0;
  virtual bool isKeyboard() const = 0;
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
  // The line editor waits for a key: the screen drawn, the cursor mark
  // shown at the edit place in the shape of the mode.
  virtual void showForKeyWait(bool insertMode) = 0;
  // A key came: the cursor hidden while the frames it leads to draw.
  virtual void hideCursorWhileDrawing() = 0;
  virtual void switchKeyLine() = 0;
};

// The console's terminal: the screen model it shows, the keyboard (when
// standard input is the terminal), and the steps of the end that concern it.
class TerminalSide : public ScreenView {
 public:
  virtual ScreenModel& screen() = 0;
  // The keyboard, or nothing when standard input is not the terminal.
  virtual KeySource* keyboard() = 0;
  // Drops every key typed and not yet read.
  virtual void discardTypedAhead() = 0;
  // The end: the screen drawn, the key line off, the cursor shown at the
  // console cursor in the shape it had, the terminal's modes and scrolling as
  // they were found.
  virtual void restore() = 0;
};

}  // namespace qroot::console
