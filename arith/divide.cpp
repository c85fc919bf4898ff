// FDIV: a / b. One 128-by-64-bit division gives the 64-bit quotient, through
// the reciprocal of the divisor's significand (computed from the divisor alone,
// so that a chain of divisions through their dividends does not wait for it); its
// remainder, set against the divisor, tells whether the exact quotient lies
// below, on or above the half-unit for rounding.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {

Extended divide(Extended a, Extended b, ExceptionFlags& flags) {
  const bool sign = a.sign() != b.sign();
  if (isSpecial(a) || isSpecial(b)) [[unlikely]] {
    if (isNaNOrUnsupported(a) || isNaNOrUnsupported(b)) return propagateNaN(a, b, flags);
    if (a.isInfinity() && b.isInfinity()) {
      flags |= flag::invalid;
      return indefiniteNaN;
    }
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    return a.isInfinity() ? signedInfinity(sign) : signedZero(sign);  // infinity / x, or x / infinity
  }
  if (a.biasedExponent() == 0 || b.biasedExponent() == 0) [[unlikely]] {
    if (b.isZero()) {
      // 0 / 0 is invalid; any other number / 0 divides by zero (no denormal flag).
      flags |= a.isZero() ? flag::invalid : flag::zeroDivide;
      return a.isZero() ? indefiniteNaN : signedInfinity(sign);
    }
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    if (a.isZero()) return signedZero(sign);
  }
  const Normalised x = normalise(a), y = normalise(b);
  // Scale the dividend so that the quotient lies in [2^63, 2^64): by 2^64 when
  // the dividend's significand is the smaller, else by 2^63 (without a branch).
  const std::uint64_t halve = x.significand >= y.significand ? 1u : 0u;
  const UInt128 dividend{x.significand >> halve, (x.significand << 63) & (0 - halve)};
  const std::int32_t exponent =
      x.exponent - y.exponent + Extended::exponentBias - 1 + static_cast<std::int32_t>(halve);
  const QuotientRemainder64 qr = divideByReciprocal(dividend, y.significand, reciprocal64(y.significand));
  return roundPack(sign, exponent, qr.quotient, quotientExtra(qr.remainder, y.significand), flags);
}

}  // namespace qroot::arith
