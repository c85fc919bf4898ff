// FSQRT: the square root rounded once. The 64-bit root of the 128-bit radicand
// starts from a binary64 estimate and takes one Newton step in integers, with
// the reciprocal of the root from binary64, which gives the root to within
// 2^-28 of a unit. Its fraction then decides the
// rounding, unless it lies near 0 or near one half; there the root is
// corrected exactly against its integer remainder, which decides instead (the
// root of an integer radicand is never a tie). -0 gives -0; any value below
// zero is invalid, marked as the square root of a negative number.
#include <algorithm>
#include <bit>
#include <cmath>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// The square root of a radicand in [2^126, 2^128): its floor, which lies in
// [2^63, 2^64), and the bits below it as roundPack takes them.
struct RootAndExtra {
  std::uint64_t root;
  std::uint64_t extra;
};

// a >= b, evaluated without a branch: the words compared are data, and a
// short-circuit comparison would mispredict.
bool notLess(UInt128 a, UInt128 b) { return (a.hi > b.hi) | ((a.hi == b.hi) & (a.lo >= b.lo)); }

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
  while (notLess(remainder, nextSquareStep(root))) {
    remainder = subtract128(remainder, nextSquareStep(root));
    ++root;
  }
  const std::uint64_t inexact = (remainder.hi | remainder.lo) != 0 ? 1u : 0u;
  const auto aboveHalf = static_cast<std::uint64_t>((remainder.hi != 0) | (remainder.lo > root));
  return {root, (aboveHalf << 63) | inexact};
}

RootAndExtra squareRootOf(UInt128 radicand) {
  // A binary64 estimate of the root, within 2^12 units: the square root of
  // radicand / 2^66 (a signed conversion, exact enough and fast everywhere),
  // which lies in [2^30, 2^31), scaled back by 2^33. Its significand bits are
  // then the leading bits of the root, read directly. Beside the square root,
  // the division prepares 2^76 / quarter, so that one multiplication gives the
  // scale of the Newton step below, 2^109 / root, from the estimate.
  const double quarter = static_cast<double>(static_cast<std::int64_t>(radicand.hi >> 2));
  const double stepScale = 0x1p76 / quarter;
  const double estimate = std::min(std::sqrt(quarter), 0x1.fffffffffffffp30);
  // Set 2^13 units below the estimate, the start lies below the root.
  const std::uint64_t start =
      (Extended::integerBit | ((std::bit_cast<std::uint64_t>(estimate) << 12) >> 1)) - 0x2000u;
  // 2^109 / root, in (2^45, 2^46], to within a relative 2^-44.
  const auto reciprocal = static_cast<std::uint64_t>(static_cast<std::int64_t>(estimate * stepScale));
  // One Newton step, start + (radicand - start^2) / (2 start), in integers. The
  // difference is positive and below 2^79 (anything else would be an estimate
  // beyond its bound, left to the exact correction); in units of 2^16 it fits
  // a word. Its product with the reciprocal is the step in units of 2^-30,
  // which lies below 2^14 and is known to within 2^-30 (the product's
  // truncation) and 2^-30 (the reciprocal's error and the Newton step's own).
  const UInt128 difference = subtract128(radicand, multiply64To128(start, start));
  if ((difference.hi >> 15) != 0) [[unlikely]] {
    return exactRoot(radicand, start);
  }
  const std::uint64_t scaledDifference = (difference.hi << 48) | (difference.lo >> 16);
  const std::uint64_t step = multiply64To128(scaledDifference, reciprocal).hi;
  // (The root never reaches 2^64: the largest radicand, 2^128 - 2^64, has its
  // square root half a unit below it.)
  const std::uint64_t root = start + (step >> 30);
  const std::uint64_t fraction = step & 0x3FFFFFFFu;
  // Far enough from 0, 1/2 and 1 (2^-20, beyond the errors), the fraction
  // decides on its own.
  constexpr std::uint64_t margin = 0x400u, half = 0x20000000u;
  const bool decided =
      (fraction > margin) & (fraction < 2 * half - margin) & (fraction - half + margin > 2 * margin);
  if (!decided) [[unlikely]] {
    return exactRoot(radicand, root);
  }
  return {root, fraction > half ? 0x8000000000000001u : 1u};
}

}  // namespace

Extended squareRoot(Extended a, ExceptionFlags& flags) {
  if (isSpecial(a)) [[unlikely]] {
    if (isNaNOrUnsupported(a)) return propagateNaN(a, flags);
    if (!a.sign()) return a;  // +infinity
  }
  if (a.isZero()) return a;
  if (a.sign()) {
    flags |= flag::invalid | flag::negativeSquareRoot;
    return indefiniteNaN;
  }
  if (a.isDenormal()) flags |= flag::denormal;
  const Normalised n = normalise(a);
  // With the unbiased exponent u, the radicand significand * 2^63 (u even) or
  // * 2^64 (u odd) has its root in [2^63, 2^64), and the result exponent is floor(u / 2).
  const std::int32_t unbiased = n.exponent - Extended::exponentBias;
  const std::uint64_t even = static_cast<std::uint64_t>(unbiased & 1) ^ 1u;
  const UInt128 radicand{n.significand >> even, (n.significand << 63) & (0 - even)};
  const RootAndExtra r = squareRootOf(radicand);
  return roundPack(false, (unbiased >> 1) + Extended::exponentBias, r.root, r.extra, flags);
}

}  // namespace qroot::arith
