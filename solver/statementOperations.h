// The operations that carry out the Solver's statements: the console's
// statements here, the arithmetic in arith/ArithmeticUnit.h.
#pragma once
#include <cstdint>

#include "arith/ArithmeticUnit.h"
#include "arith/Single.h"
#include "console/InputStatement.h"
#include "console/PrintStatement.h"
#include "console/Text.h"

namespace qroot {

using arith::Relation;
using console::oneSingleNoQuestionMark;
using console::PrintSeparator;
inline constexpr PrintSeparator Semicolon = PrintSeparator::Semicolon;
inline constexpr PrintSeparator LineEnd = PrintSeparator::LineEnd;

void clearScreen(std::int16_t mode = -1);
void inputBegin(Text prompt, const console::InputDescriptor& descriptor);
void inputReadSingle(Single& variable);
void inputEnd();
void printText(Text text, PrintSeparator separator);
void printSingle(Single value, PrintSeparator separator);
[[noreturn]] void endProgram();

// An assignment's store of its value, with the check point that ends it; also
// the store of a computed print item.
inline Single assigned(Extended value) {
  const Single stored = store(value);
  checkPoint();
  return stored;
}

}  // namespace qroot
