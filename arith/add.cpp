// FADD and FSUB: a + b and a - b, the exact sum rounded once.
// An exact zero sum is +0, except that -0 + -0 (and -0 - +0) is -0.
#include <utility>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// a < b, as one comparison with borrow where the compiler has 128-bit integers.
bool magnitudeBelow(UInt128 a, UInt128 b) {
#ifdef QROOT_HAVE_INT128
  return toNative(a) < toNative(b);
#else
  return arith::lessThan128(a, b);
#endif
}

// a + b, modulo 2^128.
UInt128 wideSum(UInt128 a, UInt128 b) {
#ifdef QROOT_HAVE_INT128
  return fromNative(toNative(a) + toNative(b));
#else
  return arith::add128(a, b);
#endif
}

// |x| + |y| with the given sign.
Extended addMagnitudes(bool sign, Normalised x, Normalised y, ExceptionFlags& flags) {
  if (x.exponent < y.exponent) std::swap(x, y);
  const UInt128 aligned =
      shiftRightJam128(UInt128{y.significand, 0}, static_cast<std::uint32_t>(x.exponent - y.exponent));
  std::uint64_t sum = x.significand + aligned.hi;
  std::uint64_t extra = aligned.lo;
  std::int32_t exponent = x.exponent;
  if (sum < x.significand) {
    // The carry out of bit 63 becomes the new integer bit; jam what falls off.
    extra = (sum << 63) | (extra >> 1) | (extra & 1u);
    sum = Extended::integerBit | (sum >> 1);
    ++exponent;
  }
  return roundPack(sign, exponent, sum, extra, flags);
}

// |x| - |y|, where x carries the sign `sign`.
Extended subtractMagnitudes(bool sign, Normalised x, Normalised y, ExceptionFlags& flags) {
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
    sign = !sign;
  } else if (x.exponent == y.exponent && x.significand == y.significand) {
    return signedZero(false);
  }
  const UInt128 aligned =
      shiftRightJam128(UInt128{y.significand, 0}, static_cast<std::uint32_t>(x.exponent - y.exponent));
  const UInt128 difference = subtract128(UInt128{x.significand, 0}, aligned);
  const int shift =
      difference.hi != 0 ? countLeadingZeros64(difference.hi) : 64 + countLeadingZeros64(difference.lo);
  const UInt128 normalised = shiftLeft128(difference, shift);
  return roundPack(sign, x.exponent - shift, normalised.hi, normalised.lo, flags);
}

// a + b, with the sign of b taken as `signB`, for any operands.
// Out of line, so that the common path of addSigned saves no registers for it.
[[gnu::noinline]] Extended addAny(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
  const bool signA = a.sign();
  if (isSpecial(a) || isSpecial(b)) [[unlikely]] {
    if (isNaNOrUnsupported(a) || isNaNOrUnsupported(b)) return propagateNaN(a, b, flags);
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    if (a.isInfinity() && b.isInfinity() && signA != signB) {
      flags |= flag::invalid;
      return indefiniteNaN;
    }
    return signedInfinity(a.isInfinity() ? signA : signB);
  }
  if (a.biasedExponent() == 0 || b.biasedExponent() == 0) [[unlikely]] {
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    if (a.isZero() && b.isZero()) return signedZero(signA && signB);
    // The sum with a zero is the other operand, packed in its canonical form.
    if (a.isZero() || b.isZero()) {
      const bool sign = a.isZero() ? signB : signA;
      const Normalised n = normalise(a.isZero() ? b : a);
      return roundPack(sign, n.exponent, n.significand, 0, flags);
    }
  }
  const Normalised x = normalise(a), y = normalise(b);
  return signA == signB ? addMagnitudes(signA, x, y, flags) : subtractMagnitudes(signA, x, y, flags);
}

// The sum of addSigned whose leading 63 bits or more cancelled: the
// difference, exact, times 2^(exponent - 16383 - 126), with the sign and
// biased exponent of `signExponent`.
[[gnu::noinline]] Extended cancelledSum(std::uint32_t signExponent, std::uint64_t difference,
                                        ExceptionFlags& flags) {
  if (difference == 0) return signedZero(false);
  const int shift = countLeadingZeros64(difference);
  return roundPack((signExponent >> 15) != 0, static_cast<std::int32_t>(signExponent & 0x7FFFu) - 63 - shift,
                   difference << shift, 0, flags);
}

// (hi : lo) / 2^distance, rounded towards minus infinity, as a signed 128-bit
// value; 0 <= distance < 64.
UInt128 shiftRightSigned(UInt128 a, std::uint32_t distance) {
#ifdef QROOT_HAVE_INT128
  __extension__ typedef __int128 NativeInt128;
  return fromNative(static_cast<NativeUInt128>(static_cast<NativeInt128>(toNative(a)) >> (distance & 63u)));
#else
  const std::uint64_t fill = 0 - (a.hi >> 63);
  return UInt128{((a.hi ^ fill) >> distance) ^ fill, (a.lo >> distance) | ((a.hi << 1) << (63 - distance))};
#endif
}

// The top 64 bits of (hi : lo) * 2^(63 - top), 0 <= top < 64.
std::uint64_t shiftLeftTop(UInt128 a, int top) { return (a.hi << (top ^ 63)) | ((a.lo >> 1) >> top); }

}  // namespace

// The common case has its own path: two normal operands less than 64 binary
// places apart, |a| >= |b|, the exponent field of a in 64..0x7FBD. Then b is
// normal too, and the result's exponent field lies in 2..0x7FFD, where it stays
// normal through the rounding. With |a| < |b| the operands change places
// first; everything else goes to addAny.
//
// a and b, aligned to it, lie one bit below the top of 128 bits:
// |a| * 2^63 + |b| * 2^(63 - distance) is exact and cannot carry out, so sum
// and difference share one normalisation, by the leading zeros of the high
// word, and a difference is the sum with |b| negated (its complement plus one).
Extended add(Extended a, Extended b, ExceptionFlags& flags) {
  const std::uint32_t signExponentA = a.signExponent, signExponentB = b.signExponent;
  // The difference of the exponents, modulo 2^15 (the sign bits drop out);
  // plus 63, in 0..126 when they lie less than 64 apart.
  const std::uint32_t distance = signExponentA - signExponentB;
  const std::uint32_t order = (distance + 63) & 0x7FFFu;
  if (((a.significand & b.significand) >> 63) == 0 || ((signExponentA - 64) & 0x7FFFu) >= 0x7F7Eu ||
      order >= 127u) [[unlikely]] {
    return addAny(a, b, b.sign(), flags);
  }
  // (order : |a|) < (63 : |b|): b's exponent is the larger, or they are equal
  // and b's significand is; then the operands change places.
  if (magnitudeBelow(UInt128{order, a.significand}, UInt128{63, b.significand})) [[unlikely]] {
    return add(b, a, flags);
  }
  // All ones when the signs differ.
  const std::uint64_t opposite = 0 - std::uint64_t{((signExponentA ^ signExponentB) >> 15) & 1u};
  // The complement of |b| * 2^63 when the signs differ, shifted with ones
  // coming in, is the complement of the aligned |b|; the one to add to it
  // goes into the low word of |a| * 2^63, whose low 63 bits are zero.
  const UInt128 aligned = shiftRightSigned(
      UInt128{(b.significand >> 1) ^ opposite, (b.significand << 63) ^ opposite}, distance & 63u);
  const UInt128 sum = wideSum(UInt128{a.significand >> 1, (a.significand << 63) - opposite}, aligned);
  if (sum.hi == 0) [[unlikely]] {
    return cancelledSum(signExponentA, sum.lo, flags);
  }
  // The leading bit of the sum is bit 64 + top.
  const int top = 63 ^ countLeadingZeros64(sum.hi);
  const std::uint64_t truncated = shiftLeftTop(sum, top);
  const std::uint64_t extra = sum.lo << (top ^ 63);
  const auto signExponent = static_cast<std::uint16_t>(signExponentA - 62 + static_cast<std::uint32_t>(top));
  // Rounded half up; then an exact tie goes back to even.
  std::uint64_t significand = truncated + (extra >> 63);
  if ((extra << 1) == 0) [[unlikely]] {  // exact, or a tie
    if (extra == 0) return Extended{truncated, signExponent};
    significand &= ~std::uint64_t{1};
    flags |= flag::precision;
  } else if ((flags & flag::precision) == 0) [[unlikely]] {
    flags |= flag::precision;
  }
  if (significand == 0) [[unlikely]] {  // carried out of bit 63
    return Extended{Extended::integerBit, static_cast<std::uint16_t>(signExponent + 1)};
  }
  return Extended{significand, signExponent};
}

// a - b is a + (-b), except that a NaN b is returned with its own sign.
Extended subtract(Extended a, Extended b, ExceptionFlags& flags) {
  if (isNaNOrUnsupported(b)) [[unlikely]] {
    return addAny(a, b, !b.sign(), flags);
  }
  return add(a, Extended{b.significand, static_cast<std::uint16_t>(b.signExponent ^ 0x8000u)}, flags);
}

}  // namespace qroot::arith
