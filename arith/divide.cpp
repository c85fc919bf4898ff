// FDIV: a / b. One 128-by-64-bit division gives the 64-bit quotient of the
// significands, its remainder the bits below it, rounded once.
//
// The quotient of two significands never lies on a half-unit: with the dividend
// x * 2^k (k = 63 or 64), a tie would make (2q + 1) * y = x * 2^(k+1) for the
// quotient q >= 2^63 and the divisor y, so the odd number 2q + 1 > 2^64 would
// divide the odd part of x < 2^64. So quotientExtra's two bits are all the
// rounding needs.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {

Extended divide(Extended a, Extended b, ExceptionFlags& flags) {
  const bool sign = a.sign() != b.sign();
  if (isSpecial(a) || isSpecial(b)) {
    if (isNaNOrUnsupported(a) || isNaNOrUnsupported(b)) return propagateNaN(a, b, flags);
    if (a.isInfinity() && b.isInfinity()) {
      flags |= flag::invalid;
      return indefiniteNaN;
    }
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    return a.isInfinity() ? signedInfinity(sign) : signedZero(sign);  // infinity / x, or x / infinity
  }
  if (b.isZero()) {
    // 0 / 0 is invalid; any other number / 0 divides by zero (no denormal flag).
    flags |= a.isZero() ? flag::invalid : flag::zeroDivide;
    return a.isZero() ? indefiniteNaN : signedInfinity(sign);
  }
  if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
  if (a.isZero()) return signedZero(sign);
  const Normalised x = normalise(a), y = normalise(b);
  // The dividend scaled so that the quotient lies in [2^63, 2^64): by 2^64
  // when its significand is the smaller, else by 2^63.
  const bool halve = x.significand >= y.significand;
  const UInt128 dividend =
      halve ? UInt128{x.significand >> 1, x.significand << 63} : UInt128{x.significand, 0};
  const std::int32_t exponent = x.exponent - y.exponent + Extended::exponentBias - 1 + (halve ? 1 : 0);
  const QuotientRemainder64 qr = divide128By64(dividend, y.significand);
  return roundPack(sign, exponent, qr.quotient, quotientExtra(qr.remainder, y.significand), flags);
}

}  // namespace qroot::arith
