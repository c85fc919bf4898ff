// FADD and FSUB: a + b and a - b, the exact sum rounded once.
// An exact zero sum is +0, except that -0 + -0 (and -0 - +0) is -0.
#include <bit>
#include <utility>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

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

// A non-negative 128-bit value times 2^(exponent - 16383 - 127), with the
// given sign: normalised by its leading zeros and rounded; an exact zero is +0.
[[gnu::noinline]] Extended normalisedAndRounded(bool sign, std::int32_t exponent, UInt128 value,
                                                ExceptionFlags& flags) {
  if (value.hi == 0 && value.lo == 0) return signedZero(false);
  const int shift = value.hi != 0 ? countLeadingZeros64(value.hi) : 64 + countLeadingZeros64(value.lo);
  const UInt128 normalised = shiftLeft128(value, shift);
  return roundPack(sign, exponent - shift, normalised.hi, normalised.lo, flags);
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
  return normalisedAndRounded(sign, x.exponent, subtract128(UInt128{x.significand, 0}, aligned), flags);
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

// The end of commonSum where the sum may be exact or a tie, or its rounding
// carried out of bit 63: the significand rounded half up, its sign and
// exponent, the low word of the sum, and the index of the half-unit's bit in it
// (61..63). An exact sum raises no flag; a tie goes back to even.
[[gnu::noinline]] Extended roundedRarely(std::uint64_t significand, std::uint16_t signExponent,
                                         std::uint64_t lowWord, int halfUnit, ExceptionFlags& flags) {
  if (((lowWord << 1) << (halfUnit ^ 63)) == 0) {
    if (((lowWord >> halfUnit) & 1u) == 0) return Extended{significand, signExponent};
    significand &= ~std::uint64_t{1};
  }
  flags |= flag::precision;
  if (significand == 0) return Extended{Extended::integerBit, static_cast<std::uint16_t>(signExponent + 1)};
  return Extended{significand, signExponent};
}

// The exponent field of a normal a whose sum with a normal b at most 62 places
// below it stays normal, through the rounding too: 64..0x7FBD.
bool inCommonRange(std::uint32_t signExponent) { return ((signExponent - 64) & 0x7FFFu) < 0x7F7Eu; }

// a + b for two normal operands, |a| >= |b|, the exponent of b at most 62
// places below that of a, the exponent field of a in the common range. Then the
// result's exponent field lies in 2..0x7FFD. `mayCancel` is for exponents at
// most one place apart, the only ones whose difference can cancel more than
// one leading bit.
//
// a and b, aligned to it, lie one bit below the top of 128 bits:
// |a| * 2^63 + |b| * 2^(63 - distance) is exact and cannot carry out, and a
// difference is the sum with |b| negated (its complement plus one). The sum's
// leading bit is bit 127 or 126; a difference's is bit 126 or 125 when the
// exponents lie two or more places apart (it exceeds |a| / 2), and may lie
// lower when they lie closer: those take the general normalisation.
template <bool mayCancel>
[[gnu::always_inline]] inline Extended commonSum(Extended a, Extended b, ExceptionFlags& flags) {
  const std::uint32_t signExponentA = a.signExponent, signExponentB = b.signExponent;
  // The exponent of a is at least that of b, so no borrow reaches the sign
  // bit of their difference: it is the exclusive or of the signs.
  const std::uint32_t difference = signExponentA - signExponentB;
  // All ones when the signs differ.
  const auto opposite =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(std::uint64_t{difference} << 48) >> 63);
  // |b| * 2^(63 - distance): the significand shifted right by distance + 1
  // (1..63, from the exponents modulo 64) is the high word, and shifted left by
  // 63 - distance the low one; complemented when the signs differ. The one to
  // add to the complement goes into the low word of |a| * 2^63, whose low 63
  // bits are zero.
  const std::uint64_t significandA = a.significand, significandB = b.significand;
  const std::uint32_t shift = difference + 1;
  const std::uint64_t alignedHi = significandB >> (shift & 63u);
  const std::uint64_t alignedLo = significandB << ((0u - shift) & 63u);
  const UInt128 exact = wideSum(UInt128{significandA >> 1, (significandA << 63) - opposite},
                                UInt128{alignedHi ^ opposite, alignedLo ^ opposite});
  // The sum of operands at most one place apart whose leading bit lies below
  // bit 125, with the exponent it would have with its leading bit at bit 127.
  if (mayCancel && (exact.hi >> 61) == 0) [[unlikely]] {
    return normalisedAndRounded(a.sign(), static_cast<std::int32_t>(signExponentA & 0x7FFFu) + 1, exact,
                                flags);
  }
  // The leading bit is bit 64 + top, top in 61..63. The leading 64 bits are
  // hi * 2^(63 - top), which is hi rotated right by top + 1 (what comes round
  // into the low places are the zeros above the leading bit), plus
  // lo / 2^(top + 1); rounded half up, that low part is the half of
  // low = floor(lo / 2^top) rounded up, low - floor(low / 2), added as two
  // terms so that the sum need not wait for the halving.
  const int top = leadingBitIndex64(exact.hi);
  const std::uint64_t low = exact.lo >> top;
  std::uint64_t significand = (rotateRight64(std::rotr(exact.hi, 1), top) + low) - (low >> 1);
  const auto signExponent = static_cast<std::uint16_t>(signExponentA - 62 + static_cast<std::uint32_t>(top));
  // The bits below the half-unit are the low `top` bits of lo: only when its
  // low 61 bits are zero can the sum be exact or a tie.
  if ((exact.lo << 3) == 0 || significand == 0) [[unlikely]] {
    return roundedRarely(significand, signExponent, exact.lo, top, flags);
  }
  flags |= flag::precision;
  return Extended{significand, signExponent};
}

// add's operands outside its common case: those whose exponents lie at most
// one place apart, and those of the common case in the other order (the
// exponent of b the larger by at most 62), by commonSum; everything else by the
// general path.
[[gnu::noinline]] Extended addOther(Extended a, Extended b, ExceptionFlags& flags) {
  if (((a.significand & b.significand) >> 63) != 0) {
    const std::uint32_t distance = (a.signExponent - b.signExponent) & 0x7FFFu;
    if (distance <= 1 && inCommonRange(a.signExponent)) {
      return distance == 0 && a.significand < b.significand ? commonSum<true>(b, a, flags)
                                                            : commonSum<true>(a, b, flags);
    }
    if (distance >= 0x8000u - 62 && inCommonRange(b.signExponent)) {
      return distance == 0x7FFFu ? commonSum<true>(b, a, flags) : commonSum<false>(b, a, flags);
    }
  }
  return addAny(a, b, b.sign(), flags);
}

}  // namespace

// The common case is a normal a and a normal b whose exponent lies 2 to 62
// places below a's, a's exponent field in the common range: commonSum, with no
// cancellation to look for. addOther takes the rest. Its code up to the
// common return is some 180 bytes: aligned, it takes three 64-byte fetch
// blocks rather than four.
[[gnu::aligned(64)]] Extended add(Extended a, Extended b, ExceptionFlags& flags) {
  // The exponent of a less that of b, modulo 2^15 (the sign bits drop out),
  // less two: 0..60.
  const std::uint32_t distanceBelow = (a.signExponent - b.signExponent - 2u) & 0x7FFFu;
  if (((a.significand & b.significand) >> 63) == 0 || !inCommonRange(a.signExponent) || distanceBelow >= 61u)
      [[unlikely]] {
    return addOther(a, b, flags);
  }
  return commonSum<false>(a, b, flags);
}

// a - b is a + (-b), except that a NaN b is returned with its own sign.
Extended subtract(Extended a, Extended b, ExceptionFlags& flags) {
  if (isNaNOrUnsupported(b)) [[unlikely]] {
    return addAny(a, b, !b.sign(), flags);
  }
  return add(a, Extended{b.significand, static_cast<std::uint16_t>(b.signExponent ^ 0x8000u)}, flags);
}

}  // namespace qroot::arith
