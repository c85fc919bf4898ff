// EntryLine: the line being edited, its edit place and insert mode, and the
// edits that the line editor's keys make. Plain state, no I/O.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/Text.h"

namespace qroot::console {

class EntryLine {
 public:
  static constexpr std::size_t capacity = 255;

  Text text() const { return Text(reinterpret_cast<const char*>(bytes_), length_); }
  std::size_t length() const { return length_; }
  std::size_t editPosition() const { return editPosition_; }
  bool insertMode() const { return insertMode_; }

  void switchInsertMode() { insertMode_ = !insertMode_; }
  void resetInsertMode() { insertMode_ = false; }

  // Puts a group of characters in at the edit place (inserting or overwriting)
  // and moves past them. A group that would make the line longer than 255 is
  // refused whole: false, nothing changed.
  bool putGroup(const std::uint8_t* group, std::size_t count);

  void backspace();
  void deleteAtEditPlace();
  void eraseLine();
  void eraseToEnd();
  void moveLeft();
  // One place right; at the end of the line nothing (the key appends a blank).
  void moveRight();
  void moveHome() { editPosition_ = 0; }
  void moveEnd() { editPosition_ = length_; }
  void wordLeft();
  void wordRight();

 private:
  void erase(std::size_t from, std::size_t count);

  std::uint8_t bytes_[capacity] = {};
  std::size_t length_ = 0;
  std::size_t editPosition_ = 0;
  bool insertMode_ = false;
};

// A word character is a digit or a letter A to Z, a to z.
bool isWordCharacter(std::uint8_t byte);

}  // namespace qroot::console
