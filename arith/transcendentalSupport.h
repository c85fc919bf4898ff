// Helpers shared by y*log2(x) and 2^x - 1: the NaN rules of the unit, and the
// conversion of slow-path values into the fast paths' 128-bit table entries.
#pragma once
#include <cstdint>
#include <optional>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/multiword.h"
#include "arith/operands.h"
#include "arith/primitives.h"
#include "arith/transcendental.h"

namespace qroot::arith {

// A NaN or unsupported operand's result, by the unit's NaN rules; nothing when
// every operand is a number.
inline std::optional<Extended> nanOperand(Extended a, ExceptionFlags& flags) {
  if (!isNaNOrUnsupported(a)) return std::nullopt;
  return propagateNaN(a, flags);
}
inline std::optional<Extended> nanOperands(Extended a, Extended b, ExceptionFlags& flags) {
  if (!isNaNOrUnsupported(a) && !isNaNOrUnsupported(b)) return std::nullopt;
  return propagateNaN(a, b, flags);
}

// floor(|value| * 2^fractionBits) mod 2^128.
UInt128 fixedFraction(const Approximation& value, int fractionBits);
UInt128 fixedFraction(const multiword::Multiword& value, int fractionBits);

}  // namespace qroot::arith
