// FSQRT: the square root rounded once. The 64-bit root of the 128-bit radicand
// starts from a binary64 estimate, takes one Newton step in binary64 and is then
// corrected exactly against its integer remainder, which also decides the rounding (an exact
// root of an integer radicand is never a tie). -0 gives -0; any value below
// zero is invalid, marked as the square root of a negative number.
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
  // A binary64 estimate of the root, within a few thousand units (only signed
  // conversions, which are exact enough and fast on every machine).
  const double approximate = static_cast<double>(static_cast<std::int64_t>(radicand.hi >> 1)) * 0x1p65;
  const double estimate = std::sqrt(approximate);
  const double halfReciprocal = estimate * (0.5 / approximate);  // 1 / (2 root), beside the square root
  const double halfEstimate = estimate * 0.5 < 0x1.fffffffffffffp62 ? estimate * 0.5 : 0x1.fffffffffffffp62;
  std::uint64_t root = static_cast<std::uint64_t>(static_cast<std::int64_t>(halfEstimate)) << 1;
  // One Newton step, root + (radicand - root^2) / (2 root), lands within a
  // tiny fraction above the true root; taken a little low and truncated it
  // gives floor(sqrt) or one less.
  const UInt128 difference = subtract128(radicand, multiply64To128(root, root));  // signed, below 2^78
  const double step = (static_cast<double>(static_cast<std::int64_t>(difference.hi)) * 0x1p64 +
                       static_cast<double>(static_cast<std::int64_t>(difference.lo >> 11)) * 0x1p11) *
                      halfReciprocal;
  // The step lies within +-2^13; the offset makes the truncation a floor.
  constexpr double offset = 0x1p14;
  const std::int64_t correction =
      static_cast<std::int64_t>(step - 0x1p-20 + offset) - static_cast<std::int64_t>(offset);
  root += static_cast<std::uint64_t>(correction);
  // Exact correction: root^2 <= radicand < (root + 1)^2. Taken a little low,
  // the Newton step gives floor(sqrt) itself (or, at worst, one less), so the
  // loops only guard the bounds of the estimate and are normally not entered.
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
