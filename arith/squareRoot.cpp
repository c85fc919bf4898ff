// FSQRT: the square root rounded once. The 64-bit root of the 128-bit radicand
// starts from a binary64 estimate, takes one Newton step in binary64 and is then
// corrected exactly against its integer remainder, which also decides the rounding (an exact
// root of an integer radicand is never a tie). -0 gives -0; any value below
// zero is invalid, marked as the square root of a negative number.
#include <algorithm>
#include <cmath>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// floor(sqrt(radicand)) for a radicand in [2^126, 2^128), with the remainder
// radicand - root^2, which lies in [0, 2 * root].
struct RootRemainder {
  std::uint64_t root;
  UInt128 remainder;
};

// a >= b, evaluated without a branch: on the common path the words compared
// are data, and a short-circuit comparison would mispredict.
bool notLess(UInt128 a, UInt128 b) { return (a.hi > b.hi) | ((a.hi == b.hi) & (a.lo >= b.lo)); }

// 2 * root + 1, the difference of (root + 1)^2 and root^2.
UInt128 nextSquareStep(std::uint64_t root) { return UInt128{root >> 63, (root << 1) | 1u}; }

RootRemainder integerSquareRoot(UInt128 radicand) {
  // A binary64 estimate of the root, within 2^12 units: the square root of
  // radicand / 2^66 (a signed conversion, exact enough and fast everywhere),
  // scaled back by 2^33. Beside the square root, the division prepares
  // 2^15 / (2 root), the scale of the Newton step below.
  const double quarter = static_cast<double>(static_cast<std::int64_t>(radicand.hi >> 2));
  const double stepScale = 0x1p-19 / quarter;
  const double estimate = std::sqrt(quarter);
  const double halfRoot = std::min(estimate * 0x1p32, 0x1.fffffffffffffp62);
  std::uint64_t root = static_cast<std::uint64_t>(static_cast<std::int64_t>(halfRoot)) << 1;
  // One Newton step, root + (radicand - root^2) / (2 root), lands within a
  // tiny fraction above the true root. The difference lies below 2^77 in
  // magnitude, so it fits a signed word in units of 2^15.
  const UInt128 difference = subtract128(radicand, multiply64To128(root, root));
  const auto scaledDifference = static_cast<std::int64_t>((difference.hi << 49) | (difference.lo >> 15));
  const double step = static_cast<double>(scaledDifference) * (estimate * stepScale);
  // The step lies within +-2^13. Taken a little low (by 2^-20) and offset so
  // that the truncation is a floor, it gives floor(sqrt) or, at worst, one less.
  constexpr double offset = 0x1p14;
  const std::int64_t correction =
      static_cast<std::int64_t>(step + (offset - 0x1p-20)) - static_cast<std::int64_t>(offset);
  root += static_cast<std::uint64_t>(correction);
  // Exact correction: root^2 <= radicand < (root + 1)^2. The loops only guard
  // the bounds of the estimate and are normally not entered.
  UInt128 remainder = subtract128(radicand, multiply64To128(root, root));
  while ((remainder.hi >> 63) != 0) {  // root too large
    --root;
    remainder = add128(remainder, nextSquareStep(root));
  }
  while (notLess(remainder, nextSquareStep(root))) {
    remainder = subtract128(remainder, nextSquareStep(root));
    ++root;
  }
  return {root, remainder};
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
  const RootRemainder r = integerSquareRoot(radicand);
  // The root lies above the half-unit exactly when the remainder exceeds the root.
  const std::uint64_t inexact = (r.remainder.hi | r.remainder.lo) != 0 ? 1u : 0u;
  const std::uint64_t aboveHalf =
      static_cast<std::uint64_t>((r.remainder.hi != 0) | (r.remainder.lo > r.root));
  const std::uint64_t extra = (aboveHalf << 63) | inexact;
  return roundPack(false, (unbiased >> 1) + Extended::exponentBias, r.root, extra, flags);
}

}  // namespace qroot::arith
