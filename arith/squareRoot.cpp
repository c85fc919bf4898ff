// FSQRT: the square root rounded once. The 64-bit root of the 128-bit radicand
// starts from a binary64 estimate, takes one Newton step and is then corrected
// exactly against its remainder, which also decides the rounding (an exact
// root of an integer radicand is never a tie). -0 gives -0; any value below
// zero is invalid, marked as the square root of a negative number.
#include <cmath>

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

double toDouble(UInt128 a) { return static_cast<double>(a.hi) * 0x1p64 + static_cast<double>(a.lo); }

// floor(sqrt(radicand)) for a radicand in [2^126, 2^128), with the remainder
// radicand - root^2, which lies in [0, 2 * root].
struct RootRemainder {
  std::uint64_t root;
  UInt128 remainder;
};

RootRemainder integerSquareRoot(UInt128 radicand) {
  // The estimate lies within a few thousand units of the root.
  const double estimate = std::sqrt(static_cast<double>(radicand.hi)) * 0x1p32;
  std::uint64_t root = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  // One Newton step, root += (radicand - root^2) / (2 * root), leaves it within one unit.
  UInt128 square = multiply64To128(root, root);
  if (lessThan128(square, radicand)) {
    const double step = toDouble(subtract128(radicand, square)) / (2.0 * static_cast<double>(root));
    const std::uint64_t up = static_cast<std::uint64_t>(step);
    root = up > ~root ? ~std::uint64_t{0} : root + up;
  } else {
    root -= static_cast<std::uint64_t>(toDouble(subtract128(square, radicand)) /
                                       (2.0 * static_cast<double>(root)));
  }
  // Exact correction: root^2 <= radicand < (root + 1)^2.
  square = multiply64To128(root, root);
  while (lessThan128(radicand, square)) {
    --root;
    square = multiply64To128(root, root);
  }
  UInt128 remainder = subtract128(radicand, square);
  // (root + 1)^2 <= radicand  <=>  remainder >= 2 * root + 1  <=>  remainder > 2 * root.
  while (lessThan128(UInt128{root >> 63, root << 1}, remainder)) {
    remainder = subtract128(remainder, UInt128{root >> 63, (root << 1) | 1u});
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
  const UInt128 radicand =
      (unbiased & 1) != 0 ? UInt128{n.significand, 0} : UInt128{n.significand >> 1, n.significand << 63};
  const RootRemainder r = integerSquareRoot(radicand);
  // The root lies above the half-unit exactly when the remainder exceeds the root.
  std::uint64_t extra = 0;
  if (r.remainder.hi != 0 || r.remainder.lo != 0) {
    extra = lessThan128(UInt128{0, r.root}, r.remainder) ? 0x8000000000000001u : 1u;
  }
  return roundPack(false, (unbiased >> 1) + Extended::exponentBias, r.root, extra, flags);
}

}  // namespace qroot::arith
