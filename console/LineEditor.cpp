// The line editor's loop: each key acts by the key table.
#include "console/LineEditor.h"

#include <array>
#include <cstdint>

#include "base/raiseError.h"
#include "console/controlCodes.h"

namespace qroot::console {

namespace {

// A longer run of characters is split, and each group is taken or refused by itself: with 245
// characters in the line, 20 more at its end come as 16, refused because 261 is over 255, and then
// 4, which still fit.
constexpr std::size_t groupCapacity = 16;

// The editor for one entry: the line, the pending group, and the display.
class Entry {
 public:
  Entry(EntryDisplay& display, ConsoleOutput& output) : display_(display), output_(output) {}

  EntryLine& line() { return line_; }

  void addToGroup(std::uint8_t character) {
    // A full group is put first, so the index below stays under groupCapacity.
    if (pendingLength_ == groupCapacity) putGroup();
    pendingGroup_[pendingLength_++] = character;
  }

  // Puts the pending group into the line, or refuses it whole with one bell.
  void putGroup() {
    // With nothing pending there is neither a redisplay nor a bell, so callers need not check
    // first.
    if (pendingLength_ == 0) return;
    put(pendingGroup_.data(), pendingLength_);
    // This happens after a refusal too: the refused characters are dropped, not tried again.
    pendingLength_ = 0;
  }

  void put(const std::uint8_t* characters, std::size_t count) {
    // Both are taken before the edit, which moves the edit place; the display needs the place
    // where the change began.
    const std::size_t first = line_.editPosition(), oldLength = line_.length();
    if (line_.putGroup(characters, count)) {
      display_.redisplay(line_, first, oldLength);
    } else {
      output_.beep();
    }
  }

  // An edit that may change the text from `first` on.
  template <typename Edit>
  void change(std::size_t first, Edit edit) {
    const std::size_t oldLength = line_.length();
    edit();
    display_.redisplay(line_, first, oldLength);
  }

  template <typename Move>
  void move(Move moveOnce) {
    const std::size_t old = line_.editPosition();
    moveOnce();
    display_.moveCursor(line_, old);
  }

  // Acts on a key that is not an ordinary character. Returns false when the
  // key ends the entry (Enter).
  bool act(const Key& key) {
    // This comes before the action, so the edit itself already runs with insert mode off. Ordinary
    // characters do not come here and leave the mode alone.
    if (resetsInsertMode(key.action)) line_.resetInsertMode();
    switch (key.action) {
      case KeyAction::Enter: return false;
      case KeyAction::Backspace:
        // At place 0 the character at the edit place goes, so the change starts there; the test
        // also keeps the unsigned place from wrapping below 0.
        change(line_.editPosition() > 0 ? line_.editPosition() - 1 : 0, [&] { line_.backspace(); });
        break;
      case KeyAction::Delete: change(line_.editPosition(), [&] { line_.deleteAtEditPlace(); }); break;
      case KeyAction::Tab: {
        // The count runs from 1 to 8: place 5 gives 3 blanks, up to place 8, and place 8 gives 8.
        // Outside insert mode the blanks overwrite what stands there.
        const std::size_t count = 8 - line_.editPosition() % 8;
        const std::uint8_t blanks[8] = {blank, blank, blank, blank, blank, blank, blank, blank};
        put(blanks, count);
        break;
      }
      case KeyAction::EraseLine: change(0, [&] { line_.eraseLine(); }); break;
      case KeyAction::EraseToEnd: change(line_.editPosition(), [&] { line_.eraseToEnd(); }); break;
      case KeyAction::Insert: line_.switchInsertMode(); break;
      case KeyAction::Left: move([&] { line_.moveLeft(); }); break;
      case KeyAction::Right:
        // The appended blank goes through put, so on a full line it is refused with the bell.
        if (line_.editPosition() == line_.length()) {
          const std::uint8_t appended = blank;
          put(&appended, 1);
        } else {
          move([&] { line_.moveRight(); });
        }
        break;
      case KeyAction::Home: move([&] { line_.moveHome(); }); break;
      case KeyAction::End: move([&] { line_.moveEnd(); }); break;
      case KeyAction::WordLeft: move([&] { line_.wordLeft(); }); break;
      case KeyAction::WordRight: move([&] { line_.wordRight(); }); break;
      case KeyAction::KeyLine: display_.switchKeyLine(); break;
      case KeyAction::Beep: output_.beep(); break;
      // readEntryLine has already put the pending group in, so the end of the line lies behind
      // everything typed before the break.
      case KeyAction::Break: move([&] { line_.moveEnd(); }); throw BreakKeyPressed{};
      case KeyAction::EndOfInput: move([&] { line_.moveEnd(); }); raiseError(ErrorCode::InputPastEndOfFile);
      case KeyAction::DeviceError: move([&] { line_.moveEnd(); }); raiseError(key.error);
      // Characters are collected in readEntryLine, and a line feed has done its work in the reset
      // above.
      case KeyAction::Character:
      case KeyAction::LineFeed:
      case KeyAction::Nothing: break;
    }
    return true;
  }

 private:
  EntryDisplay& display_;
  ConsoleOutput& output_;
  EntryLine line_;
  std::array<std::uint8_t, groupCapacity> pendingGroup_{};
  std::size_t pendingLength_ = 0;
};

}  // namespace

// The end of input and a device failure are returned as keys instead of being raised here, so that
// characters still pending reach the line before act handles them.
Key RedirectedKeys::nextKey() {
  const InputByte input = devices_.readStandardInput();
  switch (input.kind) {
    case InputByte::Kind::Byte: return keyForByte(input.byte);
    case InputByte::Kind::End: return {KeyAction::EndOfInput};
    case InputByte::Kind::DeviceError: break;
  }
  return {KeyAction::DeviceError, 0, input.error};
}

std::string readEntryLine(KeySource& keys, EntryDisplay& display, ConsoleOutput& output) {
  Entry entry(display, output);
  display.beginEntry();
  for (;;) {
    // From the keyboard a group ends as soon as no key waits, so typed characters show before the
    // next wait. Redirected input skips this: its groups end when full or at the next key that is
    // not a character.
    if (keys.isKeyboard() && !keys.keyWaiting()) entry.putGroup();
    display.showForKeyWait(entry.line().insertMode());
    const Key key = keys.nextKey();
    display.hideCursorWhileDrawing();
    if (key.action == KeyAction::Character) {
      entry.addToGroup(key.code);
      continue;
    }
    // The pending characters go in before the key acts, because the key may move the edit place,
    // erase text or switch the insert mode under which they were entered.
    entry.putGroup();
    if (!entry.act(key)) break;
  }
  // Enter: on redirected standard output the line goes there once, as characters.
  const EntryLine& line = entry.line();
  // Only Enter leads here; a break or an error leaves by an exception, and the line is then not
  // written.
  if (output.routing() == OutputRouting::StreamMode) output.writeText(line.text());
  return std::string(line.text());
}

}  // namespace qroot::console
