// The operations that carry out the Solver's statements, and nothing else:
// the console's statements, the inline arithmetic with its stores and check
// points, the comparison, the square root, the power operator, and the end.
// Each runs on the running program and advances the Solver's position.
#pragma once
#include <cstdint>

#include "arith/Extended.h"
#include "arith/Single.h"
#include "arith/operations.h"
#include "console/InputStatement.h"
#include "console/PrintStatement.h"
#include "console/Text.h"

namespace qroot {

using arith::Relation;
using console::oneSingleNoQuestionMark;
using console::PrintSeparator;
inline constexpr PrintSeparator Semicolon = PrintSeparator::Semicolon;
inline constexpr PrintSeparator LineEnd = PrintSeparator::LineEnd;

// The console's statements.
void clearScreen(std::int16_t mode = -1);
void inputBegin(Text prompt, const console::InputDescriptor& descriptor);
void inputReadSingle(Single& variable);
void inputEnd();
void printText(Text text, PrintSeparator separator);
void printSingle(Single value, PrintSeparator separator);

// The inline arithmetic under the unit's settings. A fault takes effect in
// the operation (software delivery) or at the next check point (hardware).
Extended load(Single value);
Single store(Extended value);
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
Extended operator-(Extended a);
// The check point that ends every assignment and every computed print item.
void checkPoint();

// An assignment's store of its value, with the check point that ends it; also
// the store of a computed print item.
inline Single assigned(Extended value) {
  const Single stored = store(value);
  checkPoint();
  return stored;
}

// The comparison: a NaN operand faults at once, so the result is always one of
// Less, Equal, Greater.
Relation compare(Extended a, Extended b);
Extended squareRoot(Extended a);
// The power operator: base^exponent as 2^(exponent * log2|base|). Its
// conditions (domain error, singularity, overflow) raise their error codes as
// it returns.
Extended power(Extended base, Extended exponent);

// The normal end.
[[noreturn]] void endProgram();

}  // namespace qroot
