// The power operator's pure core: base^exponent as 2^(exponent * log2|base|),
// dispatched on the operands' classes, with the condition it ends in. The
// Solver's power operation runs it and raises the condition's error code.
#pragma once
#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"

namespace qroot::arith {

// How an operand takes part: "zero" includes the values below the normal range
// (denormals and pseudo-denormals), "not-a-number" the unsupported encodings.
enum class OperandClass { Finite, Zero, NotANumber, Infinite };
OperandClass operandClass(Extended a);

enum class PowerCondition {
  None,
  DomainError,  // the value is a NaN
  Singularity,  // +infinity
  Overflow,     // +infinity
  Underflow,    // +0
};

struct PowerOutcome {
  Extended value;
  PowerCondition condition = PowerCondition::None;
};

// The steps run with overflow, underflow and inexact result quiet; the flags
// they raise are ORed into `flags` (the caller decides what to do with them).
PowerOutcome powerCore(Extended base, Extended exponent, ExceptionFlags& flags);

}  // namespace qroot::arith
