// How the operations of arith/ take their Extended operands apart: which
// encodings need special handling, the exact value of a finite operand as a
// normalised significand with an unbounded exponent, and the x87 rules for the
// NaN that an operation with NaN operands returns.
#pragma once
#include <cstdint>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/primitives.h"
#include "base/contract.h"

namespace qroot::arith {

// A NaN, an infinity or an unsupported encoding: exponent field all ones, or
// the integer bit clear above exponent field 0.
constexpr bool isSpecial(Extended a) {
  return a.biasedExponent() == Extended::maxExponent ||
         (a.biasedExponent() != 0 && (a.significand >> 63) == 0);
}
// A NaN or an unsupported encoding: an operand the operation cannot use as a number.
constexpr bool isNaNOrUnsupported(Extended a) { return a.isNaN() || a.isUnsupported(); }

// The value of a finite non-zero operand: significand / 2^63 * 2^(exponent - 16383),
// with bit 63 of the significand set. The exponent is biased, as roundPack
// takes it; a denormal or pseudo-denormal (exponent field 0, read with
// exponent 1) is normalised, so its exponent drops below 1.
struct Normalised {
  std::int32_t exponent;
  std::uint64_t significand;

  // The power of two of the leading bit: the value is significand * 2^(unbiasedExponent() - 63).
  constexpr std::int32_t unbiasedExponent() const { return exponent - Extended::exponentBias; }
};

// Defined for a finite non-zero operand, and for an infinity (which keeps its
// fields, so that it orders above every finite value).
constexpr Normalised normalise(Extended a) {
  QROOT_ASSERT(!a.isZero() && !isNaNOrUnsupported(a));
  if (a.biasedExponent() != 0) return {a.biasedExponent(), a.significand};
  const int shift = countLeadingZeros64(a.significand);
  return {1 - shift, a.significand << shift};
}

constexpr Extended quieted(Extended a) {
  return Extended{a.significand | Extended::quietBit, a.signExponent};
}

// The result of an operation of which at least one operand is a NaN or an
// unsupported encoding. An unsupported operand makes the operation invalid
// (the indefinite NaN); a signaling NaN raises invalid. The result is the NaN
// operand, quieted; of two NaNs a quiet one wins over a signaling one, then the
// larger significand, then the positive sign.
constexpr Extended propagateNaN(Extended a, Extended b, ExceptionFlags& flags) {
  if (a.isUnsupported() || b.isUnsupported()) {
    flags |= flag::invalid;
    return indefiniteNaN;
  }
  if (a.isSignalingNaN() || b.isSignalingNaN()) flags |= flag::invalid;
  if (!a.isNaN()) return quieted(b);
  if (!b.isNaN()) return quieted(a);
  const bool aQuiet = !a.isSignalingNaN(), bQuiet = !b.isSignalingNaN();
  if (aQuiet != bQuiet) return aQuiet ? a : b;
  if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
  return quieted(a.sign() ? b : a);
}

// The same for a single operand.
constexpr Extended propagateNaN(Extended a, ExceptionFlags& flags) {
  if (a.isUnsupported()) {
    flags |= flag::invalid;
    return indefiniteNaN;
  }
  if (a.isSignalingNaN()) flags |= flag::invalid;
  return quieted(a);
}

constexpr Extended signedZero(bool sign) { return Extended::fromParts(sign, 0, 0); }
constexpr Extended signedInfinity(bool sign) {
  return Extended::fromParts(sign, Extended::maxExponent, Extended::integerBit);
}

}  // namespace qroot::arith
