// The edits of the line editor on the line's text.
#include "console/EntryLine.h"

#include <algorithm>
#include <cstring>

namespace qroot::console {

// In insert mode the tail first moves up by the whole group; otherwise the group overwrites, and
// the line grows only where it runs past the old end. With length 10, edit place 8 and 4
// characters, the new length is 14 or 12.
bool EntryLine::putGroup(const std::uint8_t* group, std::size_t count) {
  const std::size_t newLength = insertMode_ ? length_ + count : std::max(length_, editPosition_ + count);
  if (newLength > capacity) return false;
  if (insertMode_)
    std::memmove(bytes_ + editPosition_ + count, bytes_ + editPosition_, length_ - editPosition_);
  std::memcpy(bytes_ + editPosition_, group, count);
  length_ = newLength;
  editPosition_ += count;
  return true;
}

// Needs from + count <= length_, since the unsigned subtraction would wrap otherwise. The edit
// place is left to the caller, which is why backspace lowers it first.
void EntryLine::erase(std::size_t from, std::size_t count) {
  std::memmove(bytes_ + from, bytes_ + from + count, length_ - from - count);
  length_ -= count;
}

void EntryLine::backspace() {
  if (editPosition_ > 0) {
    --editPosition_;
    erase(editPosition_, 1);
  } else if (length_ > 0) {
    erase(0, 1);  // at place 0 the character at the edit place goes
  }
}

void EntryLine::deleteAtEditPlace() {
  if (editPosition_ < length_) erase(editPosition_, 1);
}

void EntryLine::eraseLine() {
  length_ = 0;
  editPosition_ = 0;
}

void EntryLine::eraseToEnd() { length_ = editPosition_; }

void EntryLine::moveLeft() {
  if (editPosition_ > 0) --editPosition_;
}

void EntryLine::moveRight() {
  if (editPosition_ < length_) ++editPosition_;
}

// In "ab, cd" from place 4, the first loop steps back over the blank and the comma to 2, the
// second over the word to its start at 0.
void EntryLine::wordLeft() {
  while (editPosition_ > 0 && !isWordCharacter(bytes_[editPosition_ - 1])) --editPosition_;
  while (editPosition_ > 0 && isWordCharacter(bytes_[editPosition_ - 1])) --editPosition_;
}

void EntryLine::wordRight() {
  while (editPosition_ < length_ && isWordCharacter(bytes_[editPosition_])) ++editPosition_;
  while (editPosition_ < length_ && !isWordCharacter(bytes_[editPosition_])) ++editPosition_;
}

// A point is a separator too, so 1.5 counts as two words.
bool isWordCharacter(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace qroot::console
