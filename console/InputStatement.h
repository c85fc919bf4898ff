// The input statement: a prompt, one entered line, its fields converted to the
// variables' types, and "Redo from start" until a line is right as a whole.
#pragma once
#include <cstdint>
#include <vector>

#include "arith/Single.h"
#include "console/ConsoleOutput.h"
#include "console/LineEditor.h"
#include "console/Text.h"

namespace qroot::console {

// The bits of an InputDescriptor's flags.
namespace inputFlag {
inline constexpr std::uint8_t noQuestionMark = 1;  // nothing follows the prompt; "? " without it
inline constexpr std::uint8_t keepEntryLine = 2;   // the cursor stays on the entry line after Enter
}  // namespace inputFlag

// The constant record that describes an input statement's variables.
struct InputDescriptor {
  std::uint16_t count;  // the bytes that follow: the flags and one type code per variable
  std::uint8_t flags;   // inputFlag bits
  std::uint8_t typeCodes[1];
};

inline constexpr std::uint8_t singleTypeCode = 4;
// The Solver's descriptor, bytes 02 00 01 04: one Single, no "? ", the line ended.
inline constexpr InputDescriptor oneSingleNoQuestionMark{2, inputFlag::noQuestionMark, {singleTypeCode}};

class InputStatement {
 public:
  InputStatement(ConsoleOutput& output, KeySource& keys, EntryDisplay& display)
      : output_(output), keys_(keys), display_(display) {}

  // Returns once a line has been accepted; its values are then held.
  void inputBegin(Text prompt, const InputDescriptor& descriptor);
  // Stores the next held value into the variable.
  void inputReadSingle(Single& variable);
  // Drops what is still held.
  void inputEnd();

 private:
  bool acceptLine(Text line, const InputDescriptor& descriptor);
  void refuse();

  ConsoleOutput& output_;
  KeySource& keys_;
  EntryDisplay& display_;
  std::vector<Single> heldValues_;
  std::size_t nextHeld_ = 0;
};

}  // namespace qroot::console
