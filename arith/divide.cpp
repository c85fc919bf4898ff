// FDIV: a / b. One 128-by-64-bit division gives the 64-bit quotient, through
// the reciprocal of the divisor's significand (computed from the divisor alone,
// so that a chain of divisions through their dividends does not wait for it).
//
// The quotient of two significands never lies on a half-unit: with the dividend
// x * 2^k (k = 63 or 64), a tie would make (2q + 1) * y = x * 2^(k+1) for the
// quotient q >= 2^63 and the divisor y, so the odd number 2q + 1 > 2^64 would
// divide the odd part of x < 2^64. Nor does its rounding carry out to 2^64: it
// lies more than 1 below 2^64 (at least 2^64 / y below when x < y, about 3 when
// x >= y > 2^63), or is the integer x when y = 2^63.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// a / b for any operands, through the general rounding exit.
// Out of line, so that the common path of divide saves no registers for it.
[[gnu::noinline]] Extended divideAny(Extended a, Extended b, ExceptionFlags& flags) {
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

}  // namespace

// The common case has its own path: two normal operands whose quotient's
// exponent field lies in 1..0x7FFE whether or not the dividend is halved (its
// field before the halving in 1..0x7FFD). The quotient is then normal and its
// rounding cannot overflow or carry out (see the top of the file), so the
// division rounds by itself: with floor(y / 2) added below the scaled dividend,
// the truncated quotient rounds up exactly when the exact division's remainder
// r is at least y - floor(y / 2), that is r >= y / 2 (r = y / 2 would be a tie).
// The remainder is that addend exactly when the quotient is exact.
// Everything else goes to divideAny.
Extended divide(Extended a, Extended b, ExceptionFlags& flags) {
  const std::uint32_t signExponentA = a.signExponent, signExponentB = b.signExponent;
  const std::uint32_t exponentA = signExponentA & 0x7FFFu, exponentB = signExponentB & 0x7FFFu;
  const std::uint32_t exponent = exponentA - exponentB + Extended::exponentBias - 1;
  if (((a.significand & b.significand) >> 63) == 0 || exponentA - 1 >= 0x7FFEu || exponentB - 1 >= 0x7FFEu ||
      exponent - 1 >= 0x7FFDu) [[unlikely]] {
    return divideAny(a, b, flags);
  }
  const std::uint64_t x = a.significand, y = b.significand;
  const std::uint64_t halfDivisor = y >> 1;
  // Scaled by 2^64 when x < y, else by 2^63, so that the quotient lies in
  // [2^63, 2^64); the low word's top bit is x's last when halved, and the
  // addend lies below it.
  const std::uint64_t halve = x >= y ? 1u : 0u;
  const UInt128 dividend{x >> halve, ((x << 63) & (0 - halve)) | halfDivisor};
  // The halving cannot carry into the sign bit: the field stays below 0x7FFF.
  const std::uint32_t signExponent =
      (((signExponentA ^ signExponentB) & 0x8000u) | exponent) + static_cast<std::uint32_t>(halve);
  const QuotientRemainder64 qr = divideByReciprocal(dividend, y, reciprocal64(y));
  if (qr.remainder != halfDivisor && (flags & flag::precision) == 0) [[unlikely]] {
    flags |= flag::precision;
  }
  return Extended{qr.quotient, static_cast<std::uint16_t>(signExponent)};
}

}  // namespace qroot::arith
