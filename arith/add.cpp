// FADD and FSUB: a + b and a - b, the exact sum rounded once.
// An exact zero sum is +0, except that -0 + -0 (and -0 - +0) is -0.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// |x| + |y|, or |x| - |y| when `opposite`, with the sign of x, for |x| >= |y|
// and `distance` the exponent of x less that of y.
//
// Both are laid one bit below the top of 128 bits, |x| as x * 2^63 and |y|
// aligned to it as y * 2^(63 - distance): their sum cannot carry out of 128
// bits, and their difference, the sum with the complement of |y| plus one,
// cannot go below zero. Bits of y shifted out below bit 0 (distance above 63)
// are jammed into bit 0; the low 63 bits of x * 2^63 are zero, so the jammed
// sum or difference rounds as the exact one does (its leading bit then lies at
// bit 125 or above, far above the sticky bit). The result is normalised by its
// leading zeros; only equal magnitudes cancel to zero, which is +0.
// The choice between sum and difference is data, so it is made by a mask.
Extended addMagnitudes(bool sign, Normalised x, Normalised y, std::uint32_t distance, bool opposite,
                       ExceptionFlags& flags) {
  const UInt128 alignedY = distance < 63
                               ? UInt128{y.significand >> (distance + 1), y.significand << (63 - distance)}
                               : shiftRightJam128(UInt128{y.significand, 0}, distance + 1);
  const std::uint64_t complement = 0 - static_cast<std::uint64_t>(opposite);
  // The one to add to the complement goes into the zeros of x * 2^63.
  const UInt128 sum = add128(UInt128{x.significand >> 1, (x.significand << 63) | (complement & 1u)},
                             UInt128{alignedY.hi ^ complement, alignedY.lo ^ complement});
  if (sum.hi == 0) {
    // Cancelled below the high word, which only exponents at most one place
    // apart can do: then no bit of y was shifted out, and the difference is
    // exact in the low word.
    if (sum.lo == 0) return signedZero(false);
    const int shift = countLeadingZeros64(sum.lo);
    return roundPack(sign, x.exponent + 1 - 64 - shift, sum.lo << shift, 0, flags);
  }
  // Normalised so that bit 127 is set; then
  // sum * 2^(exponent of x - 16383 - 126) = normalised * 2^(result's - 16383 - 127).
  const int shift = countLeadingZeros64(sum.hi);
  const UInt128 normalised{(sum.hi << shift) | ((sum.lo >> 1) >> (63 - shift)), sum.lo << shift};
  return roundPack(sign, x.exponent + 1 - shift, normalised.hi, normalised.lo, flags);
}

// (-1)^signA |x| + (-1)^signB |y|. The larger magnitude goes first; which one
// it is is data, so it is chosen without a branch, and the distance of the
// exponents is taken apart from it.
Extended addNormalised(bool signA, Normalised x, bool signB, Normalised y, ExceptionFlags& flags) {
  const std::int32_t difference = x.exponent - y.exponent;
  const bool yLarger = (difference < 0) | ((difference == 0) & (x.significand < y.significand));
  const auto distance = static_cast<std::uint32_t>(difference < 0 ? -difference : difference);
  return addMagnitudes(yLarger ? signB : signA, yLarger ? y : x, yLarger ? x : y, distance, signA != signB,
                       flags);
}

// a + b, with the sign of b taken as `signB`, where one operand at least is not
// a normal number.
Extended addUnusual(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
  const bool signA = a.sign();
  if (isSpecial(a) || isSpecial(b)) {
    if (isNaNOrUnsupported(a) || isNaNOrUnsupported(b)) return propagateNaN(a, b, flags);
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    if (a.isInfinity() && b.isInfinity() && signA != signB) {
      flags |= flag::invalid;
      return indefiniteNaN;
    }
    return signedInfinity(a.isInfinity() ? signA : signB);
  }
  if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
  if (a.isZero() && b.isZero()) return signedZero(signA && signB);
  // The sum with a zero is the other operand, packed in its canonical form.
  if (a.isZero() || b.isZero()) {
    const bool sign = a.isZero() ? signB : signA;
    const Normalised n = normalise(a.isZero() ? b : a);
    return roundPack(sign, n.exponent, n.significand, 0, flags);
  }
  return addNormalised(signA, normalise(a), signB, normalise(b), flags);
}

// a + b, with the sign of b taken as `signB`.
Extended addSigned(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
  if (!a.isNormal() || !b.isNormal()) [[unlikely]]
    return addUnusual(a, b, signB, flags);
  return addNormalised(a.sign(), Normalised{a.biasedExponent(), a.significand}, signB,
                       Normalised{b.biasedExponent(), b.significand}, flags);
}

}  // namespace

Extended add(Extended a, Extended b, ExceptionFlags& flags) { return addSigned(a, b, b.sign(), flags); }

// a - b is a + (-b), except that a NaN b is returned with its own sign.
Extended subtract(Extended a, Extended b, ExceptionFlags& flags) { return addSigned(a, b, !b.sign(), flags); }

}  // namespace qroot::arith
