// ArithmeticFault: the kinds of arithmetic fault and the ErrorCode each raises.
#pragma once
#include "arith/ExceptionFlags.h"
#include "base/raiseError.h"

namespace qroot::arith {

// In priority order: when one operation raises several, the first decides.
enum class ArithmeticFault {
  StackUnderflow,
  StackOverflow,
  NegativeSquareRoot,
  IntegerOutOfRange,
  InvalidOperation,
  DivisionByZero,
  Overflow,
  Underflow,
  Inexact,
  Unsupported,  // a fault of none of the kinds above
};

ErrorCode errorCodeFor(ArithmeticFault fault);

// The fault that decides among the flags that an operation raised and the
// settings make faults (`faults` is non-zero).
ArithmeticFault decidingFault(ExceptionFlags faults);

}  // namespace qroot::arith
