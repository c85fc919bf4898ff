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
Extended addAny(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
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

// a + b, with the sign of b taken as `signB`. The common case has its own
// path: two normal operands less than 64 binary places apart, whose aligned
// smaller operand fits 128 bits exactly, so that no bit is jammed. Sum and
// difference are both formed and one is selected: the signs, the order of the
// operands and the carry are data, on which a branch would mispredict.
Extended addSigned(Extended a, Extended b, bool signB, ExceptionFlags& flags) {
  const std::uint32_t exponentA = a.biasedExponent(), exponentB = b.biasedExponent();
  const bool bothNormal =
      exponentA - 1 < 0x7FFEu && exponentB - 1 < 0x7FFEu && ((a.significand & b.significand) >> 63) != 0;
  if (!bothNormal) [[unlikely]] {
    return addAny(a, b, signB, flags);
  }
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

}  // namespace

Extended add(Extended a, Extended b, ExceptionFlags& flags) { return addSigned(a, b, b.sign(), flags); }

Extended subtract(Extended a, Extended b, ExceptionFlags& flags) { return addSigned(a, b, !b.sign(), flags); }

}  // namespace qroot::arith
