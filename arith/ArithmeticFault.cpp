// The mapping of arithmetic faults to error codes, and their priority order.
#include "arith/ArithmeticFault.h"

namespace qroot::arith {

ErrorCode errorCodeFor(ArithmeticFault fault) {
  switch (fault) {
    case ArithmeticFault::NegativeSquareRoot:
    case ArithmeticFault::StackUnderflow:
    case ArithmeticFault::StackOverflow:
    case ArithmeticFault::Unsupported:
    case ArithmeticFault::Inexact: return ErrorCode::IllegalFunctionCall;
    case ArithmeticFault::DivisionByZero: return ErrorCode::DivisionByZero;
    case ArithmeticFault::IntegerOutOfRange:
    case ArithmeticFault::InvalidOperation:
    case ArithmeticFault::Overflow:
    case ArithmeticFault::Underflow: return ErrorCode::Overflow;
  }
  return ErrorCode::IllegalFunctionCall;
}

ArithmeticFault decidingFault(ExceptionFlags faults) {
  // The flags carry no stack faults and no integer conversions: the operations
  // of this unit have no register stack and convert to no integer.
  if ((faults & flag::negativeSquareRoot) != 0) return ArithmeticFault::NegativeSquareRoot;
  if ((faults & flag::invalid) != 0) return ArithmeticFault::InvalidOperation;
  if ((faults & flag::zeroDivide) != 0) return ArithmeticFault::DivisionByZero;
  if ((faults & flag::overflow) != 0) return ArithmeticFault::Overflow;
  if ((faults & flag::underflow) != 0) return ArithmeticFault::Underflow;
  if ((faults & flag::precision) != 0) return ArithmeticFault::Inexact;
  return ArithmeticFault::Unsupported;
}

}  // namespace qroot::arith
