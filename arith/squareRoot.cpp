// FSQRT: the square root rounded once. The 64-bit root of the 128-bit radicand
// starts from a binary64 estimate and takes one Newton step in integers, with
// the reciprocal of the root from binary64, which gives the root to within
// 2^-29 of a unit. Its fraction then decides the rounding, unless it lies near
// 0 or near one half; there the root is corrected exactly against its integer
// remainder, which decides instead (the root of an integer radicand is never a
// tie). -0 gives -0; any value below zero is invalid, marked as the square root
// of a negative number.
#include <bit>
#include <cmath>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"
#include "base/bitCast.h"

namespace qroot::arith {
namespace {

// The square root of a radicand in [2^126, 2^128): its floor, which lies in
// [2^63, 2^64), and the bits below it as roundPack takes them.
struct RootAndExtra {
  std::uint64_t root;
  std::uint64_t extra;
};

// 2 * root + 1, the difference of (root + 1)^2 and root^2.
UInt128 nextSquareStep(std::uint64_t root) { return UInt128{root >> 63, (root << 1) | 1u}; }

// The exact root from an estimate within a few units of floor(sqrt(radicand)):
// root^2 <= radicand < (root + 1)^2, and the remainder radicand - root^2
// against the root tells whether the root lies above the half-unit.
RootAndExtra exactRoot(UInt128 radicand, std::uint64_t root) {
  UInt128 remainder = subtract128(radicand, multiply64To128(root, root));
  while ((remainder.hi >> 63) != 0) {  // root too large
    --root;
    remainder = add128(remainder, nextSquareStep(root));
  }
  while (!lessThan128(remainder, nextSquareStep(root))) {
    remainder = subtract128(remainder, nextSquareStep(root));
    ++root;
  }
  const std::uint64_t inexact = (remainder.hi | remainder.lo) != 0 ? 1u : 0u;
  const auto aboveHalf = static_cast<std::uint64_t>((remainder.hi != 0) | (remainder.lo > root));
  return {root, (aboveHalf << 63) | inexact};
}

// The high word of the signed product a * b, floor(a * b / 2^64), for b < 2^63
// (a signed multiplicand too).
std::int64_t multiplyHighSigned(std::int64_t a, std::uint64_t b) {
#ifdef QROOT_HAVE_INT128
  __extension__ typedef __int128 NativeInt128;
  return static_cast<std::int64_t>((NativeInt128{a} * NativeInt128{static_cast<std::int64_t>(b)}) >> 64);
#else
  // The unsigned product reads a below zero as a + 2^64, which adds b * 2^64.
  const std::uint64_t high = multiply64To128(static_cast<std::uint64_t>(a), b).hi;
  return static_cast<std::int64_t>(high - (a < 0 ? b : 0));
#endif
}

// Where the fast decision cannot round the root: its radicand's exact root
// from the estimate `root`, rounded by the remainder.
Extended correctedRoot(std::int32_t exponent, std::uint64_t significand, std::uint64_t root,
                       ExceptionFlags& flags) {
  const std::uint64_t odd = static_cast<std::uint64_t>(exponent & 1);
  const UInt128 radicand{significand >> odd, (significand << 63) & (0 - odd)};
  const RootAndExtra r = exactRoot(radicand, root);
  return roundPack(false, (exponent + Extended::exponentBias) >> 1, r.root, r.extra, flags);
}

// The root of significand / 2^63 * 2^(exponent - 16383), for a normalised
// significand and a biased exponent that may lie below 1 (a normalised denormal).
//
// With the unbiased exponent u = exponent - 16383, the radicand R is
// significand * 2^63 (u even: the biased exponent odd) or * 2^64 (u odd), in
// [2^126, 2^128), with its root r in [2^63, 2^64); the result's biased exponent
// is floor(u / 2) + 16383 = floor((exponent + 16383) / 2), from 8160 for the
// smallest denormal to 16383 + 8191: always normal, and so is the rounded root,
// below 2^64 (see below). Units below are units of the root's last place.
inline Extended rootOf(std::int32_t exponent, std::uint64_t significand, ExceptionFlags& flags) {
  const std::uint64_t odd = static_cast<std::uint64_t>(exponent & 1);
  // q = R / 2^126 in [1, 4), laid down directly as a binary64: the significand's
  // bit 63 and the 52 below it, under the exponent field of [2, 4), one lower
  // for [1, 2). The bits cut off make q low by a relative 2^-52 at most.
  const std::uint64_t radicandBits = ((significand >> 11) + (std::uint64_t{0x3FF} << 52)) - (odd << 52);
  const double q = qroot::bitCast<double>(radicandBits);
  // s = sqrt(q) in [1, 2] within a relative 2^-52 of sqrt(R) / 2^63: half of
  // the cut, and half an ulp of rounding (a little more on a unit that rounds
  // twice, through a wider format). The largest q, 4 - 2^-51, has its root
  // below 2 - 2^-53, which rounds below 2; only a double rounding reaches 2.
  const double s = std::sqrt(q);
  // Beside the square root, the division prepares 2^52 / q, so that one
  // multiplication gives the scale of the Newton step, M = 2^52 / s, from s:
  // s * 2^52 / q = (2^52 / s) * s^2 / q, and s^2 / q lies within 2^-51 of 1.
  // With the two roundings and the truncation, M, about 2^51 to 2^52, lies
  // within a relative 2^-49 of 2^52 / s.
  const double stepScale = 0x1p52 / q;
  const auto scale = static_cast<std::uint64_t>(static_cast<std::int64_t>(s * stepScale));
  // The start x = s * 2^63 = T * 2^11, with T = s * 2^52 in [2^52, 2^53]: T is
  // the bits of s less the exponent field of [1/2, 1), and x the bits of s
  // shifted left by 11, modulo 2^64 (x = 2^64 gives 0; the sums below, whose
  // true values lie below 2^64, are taken modulo 2^64 too). x lies within 2^13
  // units of r (a relative 2^-52 of r < 2^64 is 2^12; the rest covers a double
  // rounding).
  const auto sBits = qroot::bitCast<std::uint64_t>(s);
  const std::uint64_t start = sBits << 11;
  const std::uint64_t t = sBits - (std::uint64_t{0x3FE} << 52);
  // One Newton step, x + (R - x^2) / (2x). R has its low 63 bits zero, so
  // R - x^2 = 2^22 * D with D = R / 2^22 - T^2, and |R - x^2| = |r - x| (r + x)
  // < 2^13 * 2^65 makes |D| < 2^56: D is exact in a word computed modulo 2^64.
  // The step is 2^10 * D / T, in units of 2^-30 the product D * M / 2^64, whose
  // high word is known to within 2^-30 (its floor) and 2^-36 (M's error on a
  // step of at most about 2^13). The Newton step itself lands above r by
  // (r - x)^2 / (2x) < 2^-38. So the sum lies within 2^-29 of r.
  const std::uint64_t radicandShifted = significand << (42 - odd);
  const auto difference = static_cast<std::int64_t>(radicandShifted - t * t);
  const std::int64_t step = multiplyHighSigned(difference, scale);
  // Far enough from 0, 1/2 and 1 (2^-20, beyond the error), the step's
  // fraction decides on its own: the exact root lies on the same side of every
  // rounding boundary, so correctedRoot would round it to the same bits and
  // flags. Only near a multiple of one half does the correction run (correcting
  // every root takes about half as long again).
  constexpr std::int64_t margin = std::int64_t{1} << 10, half = std::int64_t{1} << 29;  // 2^-20, 1/2
  if (((static_cast<std::uint64_t>(step + margin) & (half - 1)) <= 2 * margin)) [[unlikely]] {
    return correctedRoot(exponent, significand, start + static_cast<std::uint64_t>(step >> 30), flags);
  }
  // The root's floor, at least 2^63 (a root within 2^-20 above 2^63 took the
  // correction), and its fraction at the top of the bits below it, which is
  // never zero or one half here: a sticky bit marks it inexact. r < 2^64 - 1/2
  // (the largest radicand, 2^128 - 2^64, has its root just below 2^64 - 1/2),
  // so the rounded root stays below 2^64.
  const std::uint64_t rootFloor = start + static_cast<std::uint64_t>(step >> 30);
  const std::uint64_t fraction = static_cast<std::uint64_t>(step) << 34;
  return roundPack(false, (exponent + Extended::exponentBias) >> 1, rootFloor, fraction | 1u, flags);
}

// Every operand but a positive normal one.
Extended squareRootOfOther(Extended a, ExceptionFlags& flags) {
  if (isSpecial(a)) [[unlikely]] {
    if (isNaNOrUnsupported(a)) return propagateNaN(a, flags);
    if (!a.sign()) return a;  // +infinity
  }
  if (a.isZero()) return a;
  if (a.sign()) {
    flags |= flag::invalid | flag::negativeSquareRoot;
    return indefiniteNaN;
  }
  flags |= flag::denormal;  // positive, finite and not normal: a denormal or pseudo-denormal
  const Normalised n = normalise(a);
  return rootOf(n.exponent, n.significand, flags);
}

}  // namespace

Extended squareRoot(Extended a, ExceptionFlags& flags) {
  // A positive normal operand: sign clear, exponent field in 1..0x7FFE, integer bit set.
  if ((static_cast<std::uint32_t>(a.signExponent) - 1 < 0x7FFEu) & ((a.significand >> 63) != 0)) [[likely]] {
    return rootOf(a.signExponent, a.significand, flags);
  }
  return squareRootOfOther(a, flags);
}

}  // namespace qroot::arith
