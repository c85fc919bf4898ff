// FADD and FSUB: a + b and a - b, the exact sum rounded once.
// An exact zero sum is +0, except that -0 + -0 (and -0 - +0) is -0.
#include <utility>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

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

// a + b, with the sign of b taken as `signB`, for two normal operands less
// than 64 binary places apart, whose aligned smaller operand fits 128 bits
// exactly, so that no bit is jammed. Sum and difference are both formed and one
// is selected: the signs, the order of the operands and the carry are data, on
// which a branch would mispredict. The difference is shifted left by its leading
// zeros, however many the cancellation leaves.
[[gnu::noinline]] Extended addClose(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
  const std::uint32_t exponentA = a.biasedExponent(), exponentB = b.biasedExponent();
  const bool aLarger =
      (exponentA > exponentB) | ((exponentA == exponentB) & (a.significand >= b.significand));
  const std::uint32_t exponent = QROOT_UNPREDICTABLE(aLarger) ? exponentA : exponentB;
  const std::uint32_t distance = QROOT_UNPREDICTABLE(aLarger) ? exponentA - exponentB : exponentB - exponentA;
  const std::uint64_t larger = QROOT_UNPREDICTABLE(aLarger) ? a.significand : b.significand;
  const std::uint64_t smaller = QROOT_UNPREDICTABLE(aLarger) ? b.significand : a.significand;
  if (distance >= 64) [[unlikely]] {
    return addAny(a, b, signB, flags);
  }
  // The smaller operand aligned: (hi : lo) = smaller * 2^(64 - distance), exact.
  const std::uint64_t hi = smaller >> distance;
  const std::uint64_t lo = (smaller << 1) << (63 - distance);
  const bool opposite = a.sign() != signB;
  // larger * 2^64 plus or minus the aligned operand.
  const std::uint64_t sumHi = larger + hi;
  const std::uint64_t differenceHi = larger - hi - (lo != 0 ? 1u : 0u);
  const std::uint64_t resultHi = QROOT_UNPREDICTABLE(opposite) ? differenceHi : sumHi;
  const std::uint64_t resultLo = QROOT_UNPREDICTABLE(opposite) ? 0 - lo : lo;
  if (resultHi == 0) [[unlikely]] {  // cancellation of all the leading bits
    return addAny(a, b, signB, flags);
  }
  // A carry out of the sum shifts right by one, jamming; a difference shifts
  // left until its leading bit reaches bit 63.
  const bool carry = !opposite & (sumHi < larger);
  const int shift = countLeadingZeros64(resultHi);
  const std::uint64_t significand = QROOT_UNPREDICTABLE(carry)
                                        ? Extended::integerBit | (resultHi >> 1)
                                        : (resultHi << shift) | ((resultLo >> 1) >> (63 - shift));
  const std::uint64_t extra =
      QROOT_UNPREDICTABLE(carry) ? (resultHi << 63) | (resultLo >> 1) | (resultLo & 1u) : resultLo << shift;
  const std::int32_t resultExponent =
      static_cast<std::int32_t>(exponent) + (QROOT_UNPREDICTABLE(carry) ? 1 : -shift);
  return roundPack(QROOT_UNPREDICTABLE(aLarger) ? a.sign() : signB, resultExponent, significand, extra,
                   flags);
}

// larger * 2^63 + smaller * 2^(63 - distance), or with the smaller operand
// subtracted when `subtractMask` is all ones, exact in 128 bits, for two
// normalised significands and distance < 64 (2 <= distance for a difference).
// The sum lies in [2^126, 2^128), the difference in (2^125, 2^127). A
// difference adds the two's complement of the aligned smaller operand, formed
// before the alignment from -smaller, whose high word is all ones.
UInt128 halfScaleSum(std::uint64_t larger, std::uint64_t smaller, std::uint32_t distance,
                     std::uint64_t subtractMask) {
  const std::uint64_t signedSmaller = (smaller ^ subtractMask) - subtractMask;
  const std::uint32_t leftDistance = 63 - distance;
  const UInt128 aligned{(subtractMask << leftDistance) | ((signedSmaller >> 1) >> distance),
                        signedSmaller << leftDistance};
  return add128(UInt128{larger >> 1, larger << 63}, aligned);
}

// a + b, with the sign of b taken as `signB`. The common case has its own
// path, short for a chain of additions: two normal operands less than 64 binary
// places apart, and for a difference at least two apart. There the operand of
// the larger exponent has the larger magnitude, and the exact result has its
// leading bit in one of three places (halfScaleSum). The operands are ordered
// by mask, never by a branch: the signs and the order of the operands are data,
// and g++ turns a conditional into a branch. The rest (cancellation, operands
// far apart, zeros, denormals and specials) takes addClose or addAny.
Extended addSigned(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
  const std::uint32_t exponentA = a.biasedExponent(), exponentB = b.biasedExponent();
  const bool bothNormal =
      exponentA - 1 < 0x7FFEu && exponentB - 1 < 0x7FFEu && ((a.significand & b.significand) >> 63) != 0;
  if (!bothNormal) [[unlikely]] {
    return addAny(a, b, signB, flags);
  }
  const auto signA = static_cast<std::uint64_t>(a.sign());
  const std::uint64_t opposite = signA ^ static_cast<std::uint64_t>(signB);
  const auto difference = static_cast<std::int64_t>(exponentA) - static_cast<std::int64_t>(exponentB);
  const std::uint64_t bMask = static_cast<std::uint64_t>(difference >> 63);  // all ones when b is larger
  const auto distance = static_cast<std::uint32_t>((difference ^ static_cast<std::int64_t>(bMask)) -
                                                   static_cast<std::int64_t>(bMask));
  // distance >= 64, or a difference with distance < 2 (which wraps round).
  const auto near = static_cast<std::uint32_t>(2 * opposite);
  if (distance - near >= 64 - near) [[unlikely]] {
    return addClose(a, b, signB, flags);
  }
  const std::uint64_t swap = (a.significand ^ b.significand) & bMask;
  const UInt128 sum = halfScaleSum(a.significand ^ swap, b.significand ^ swap, distance, 0 - opposite);
  // The leading zeros, 0, 1 or 2, counted by comparisons that are shorter than a count.
  const int shift =
      static_cast<int>(sum.hi < 0x8000000000000000u) + static_cast<int>(sum.hi < 0x4000000000000000u);
  const std::uint64_t significand = (sum.hi << shift) | ((sum.lo >> 1) >> (63 - shift));
  const std::uint64_t extra = sum.lo << shift;
  const auto exponent =
      static_cast<std::int32_t>(exponentA -
                                static_cast<std::uint32_t>(difference & static_cast<std::int64_t>(bMask))) +
      1 - shift;
  const std::uint64_t sign = signA ^ (opposite & bMask);
  return roundPack(sign != 0, exponent, significand, extra, flags);
}

}  // namespace

Extended add(Extended a, Extended b, ExceptionFlags& flags) { return addSigned(a, b, b.sign(), flags); }

Extended subtract(Extended a, Extended b, ExceptionFlags& flags) { return addSigned(a, b, !b.sign(), flags); }

}  // namespace qroot::arith
