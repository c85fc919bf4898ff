// 2^x - 1 (F2XM1) for |x| <= 1, correctly rounded: the exact value rounded once
// to a 64-bit significand, to nearest, ties to even.
//
// The exact cases are x = 0, 1 and -1 (for any other rational x, 2^x is
// irrational). Otherwise the value is approximated with a proven error bound,
// first in 128-bit fixed point (table and polynomial), then, when that cannot
// decide the rounding, in multiword fixed point with ever more words.
#include <array>

#include "arith/fixed128.h"
#include "arith/multiword.h"
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundApproximation.h"
#include "arith/transcendental.h"
#include "arith/transcendentalSupport.h"
#include "arith/transcendentalTables.h"

namespace qroot::arith {
namespace {

using multiword::Multiword;

int bitLength(const std::vector<std::uint64_t>& words) {
  for (std::size_t i = words.size(); i-- > 0;)
    if (words[i] != 0) return static_cast<int>(64 * i) + 64 - countLeadingZeros64(words[i]);
  return 0;
}

}  // namespace

// ---- The slow path ---------------------------------------------------------
//
// With w = x ln 2 (|w| < 0.7), 2^x - 1 = w * S, S = sum of w^n / (n + 1)!, which
// keeps the relative precision however small x is. w is kept twice: as
// significand * ln 2 (relatively exact up to ln 2's error, 64F ulps on 0.69,
// i.e. 93F ulps relatively) and as a plain fixed-point number for the series.
// Each term of S errs by at most 3 ulps (product, quotient, and the earlier
// error shrunk by |w| / (n + 1)), and S has fewer than 32F terms; with the 2 ulps
// that w's own error moves S, S errs by less than 100F ulps, relatively 143F
// (S > 0.7). Together with the final product: below 240F ulps relatively. We
// state 256F.
Approximation exp2m1Slow(Extended x, int fractionWords) {
  const int f = fractionWords;
  const Normalised n = normalise(x);
  const std::int32_t e = n.unbiasedExponent();
  const Multiword wScaled = multiword::multiplySmall(multiword::ln2(f), n.significand);
  const Multiword w = multiword::shiftRight(wScaled, 63 - e);
  Multiword term = multiword::fromInteger(1, f);
  Multiword positive = term, negative = multiword::zero(f);
  for (std::uint64_t k = 1;; ++k) {
    term = multiword::divideSmall(multiword::multiply(term, w), k + 1);
    if (multiword::isZero(term)) break;
    if (x.sign() && (k & 1u) != 0) {
      negative = multiword::add(negative, term);
    } else {
      positive = multiword::add(positive, term);
    }
  }
  const Multiword s = multiword::subtract(positive, negative);
  // The full product of the two (F + 1)-word integers.
  Approximation result;
  result.negative = x.sign();
  result.words.resize(wScaled.words.size() + s.words.size());
  multiword::multiplyFull(wScaled.words, s.words, result.words);
  result.scale = -128 * f + e - 63;
  result.errorUnits = 256 * static_cast<std::uint64_t>(f);
  result.errorShift = bitLength(result.words) - 64 * f;
  return result;
}

Extended exp2m1Slow(Extended x, ExceptionFlags& flags) {
  for (int f = 3;; f *= 2) {
    const Approximation a = exp2m1Slow(x, f);
    ExceptionFlags attempt = 0;
    const std::optional<Extended> r =
        roundApproximation(a.negative, a.words, a.scale, a.errorUnits, a.errorShift, attempt);
    if (r) {
      flags = static_cast<ExceptionFlags>(flags | attempt);
      return *r;
    }
  }
}

namespace {

// ---- The fast path ---------------------------------------------------------
//
// a = |x| < 1, j = floor(256 a), z = a - j/256 in [0, 1/256), w = z ln 2 < 2^-8.5:
//   x > 0:  2^a - 1  = U_j + U + U_j * U,  U_j = 2^(j/256) - 1,  U = e^w - 1
//   x < 0:  1 - 2^-a = D_j + V - D_j * V,  D_j = 1 - 2^(-j/256), V = 1 - e^-w
// with U = w + w^2 K+, V = w - w^2 K-, K+- = sum of (+-w)^i / (i + 2)! for
// i < 10: with c_k = 1/k! and the 64-bit tail q of the terms from c_6 on (in
// pairs c_k +- w c_(k+1) joined by w^2 and w^4),
//   K+- = (c_2 +- w c_3) + w^2 ((c_4 +- w c_5) + w^2 q),
// every group positive and the groups independent of one another; units
// 2^-128. For j = 0 the result
// is w * (1 +- w K) in floating form, w = a ln 2 taken from the significand.
// Every 128-bit product is truncated (multiplyHigh128Truncated: low by < 2).
//
// Error, j > 0, in units of 2^-128: w errs by 3 (ln 2's truncation and the
// product's); the 64-bit tail (the terms from w^4 / 6! on, in pairs joined by
// w^2 and w^4) by 8 units of 2^-64 (2^67 units), which reach U or V through
// w^6 < 2^-51.1: 2^15.9 units; the 128-bit groups and products of K add less
// than 10 and reach U through w^2 < 2^-17: nothing worth counting, w^2 and the two products 2
// each, the cut after w^11 / 11! less than 2^-130; so U or V errs by less than
// 2^16. With the table entry (1.01) and
// the last product (2, and U_j < 1 times U's error): below 2^16.1 units. The
// result is at least 2^(1/256) - 1 > 2^-8.6, so we state 2^17 units
// (relatively below 2^-102).
//
// j = 0: relatively, ln 2 errs by 2^-127.4, the significand product by 2^-126.4
// and 1 +- w K by w times K's error (the tail's 2^-61 through w^4) plus 3 units
// of 2^-128: below 2^-103.5 in all; we state 2^-102.

constexpr std::uint64_t exp2m1FastErrorUnits = std::uint64_t{1} << 17;
constexpr int exp2m1FastRelativeBits = 102;

// K+ (alternate false) or K- (alternate true) for w and its square, in units
// of 2^-128.
template <bool alternate>
UInt128 seriesK(const Exp2Tables& t, UInt128 w, UInt128 square) {
  // The tail in pairs (c_k +- w c_(k+1), all positive), joined by w^2 and w^4.
  const std::uint64_t w64 = w.hi, w2 = multiplyHigh64(w64, w64), w4 = multiplyHigh64(w2, w2);
  const auto pair = [&](std::size_t k) {
    const std::uint64_t p = multiplyHigh64(w64, t.tail[k + 1]);
    return alternate ? t.tail[k] - p : t.tail[k] + p;
  };
  const std::uint64_t q = pair(6) + multiplyHigh64(w2, pair(8)) + multiplyHigh64(w4, pair(10));
  const auto group = [&](std::size_t k) {  // c_k +- w c_(k+1)
    const UInt128 p = multiplyHigh128Truncated(w, t.head[k + 1]);
    return alternate ? subtract128(t.head[k], p) : add128(t.head[k], p);
  };
  const UInt128 inner = add128(group(4), multiplyHigh128Truncated(square, UInt128{q, 0}));
  return add128(group(2), multiplyHigh128Truncated(square, inner));
}

// The fast path's approximation, handed to `take` as (negative, words, scale,
// errorUnits, errorShift), with two words, or four in the floating form.
template <typename Take>
auto approximate(Extended x, Take take) {
  const Exp2Tables& t = exp2Tables;
  const Normalised n = normalise(x);
  const std::int32_t e = n.unbiasedExponent();
  const bool negative = x.sign();
  if (e < -8) {
    // |x| < 1/256: w * (1 +- w K), w = significand * ln 2 * 2^(exponent - 127).
    const UInt128 wSignificand = multiply128By64High(t.ln2, n.significand);
    const std::int32_t down = -e - 1;
    const UInt128 w = down >= 128 ? UInt128{} : shiftRight128(wSignificand, down);
    const UInt128 square = multiplyHigh128Truncated(w, w);
    const UInt128 k = negative ? seriesK<true>(t, w, square) : seriesK<false>(t, w, square);
    const UInt128 wk = shiftRight128(multiplyHigh128Truncated(w, k), 1);
    const UInt128 one{std::uint64_t{1} << 63, 0};  // units 2^-127
    const UInt128 factor = negative ? subtract128(one, wk) : add128(one, wk);
    std::array<std::uint64_t, 4> product;
    multiword::multiplyFull(std::array{wSignificand.lo, wSignificand.hi}, std::array{factor.lo, factor.hi},
                            product);
    const int length = 256 - countLeadingZeros64(product[3]);
    return take(negative, product, e - 127 - 127, 1, length - exp2m1FastRelativeBits);
  }
  // 1/256 <= |x| < 1: exact in units of 2^-128.
  const UInt128 a = shiftLeft128(UInt128{0, n.significand}, e + 65);
  const std::size_t j = static_cast<std::size_t>(a.hi >> 56);
  const UInt128 z = UInt128{a.hi & ((std::uint64_t{1} << 56) - 1), a.lo};
  const UInt128 w = multiplyHigh128Truncated(z, t.ln2);
  const UInt128 square = multiplyHigh128Truncated(w, w);
  const UInt128 wwk =
      multiplyHigh128Truncated(square, negative ? seriesK<true>(t, w, square) : seriesK<false>(t, w, square));
  UInt128 result;
  if (!negative) {
    const UInt128 u = add128(w, wwk);
    result = add128(add128(t.up[j], u), multiplyHigh128Truncated(t.up[j], u));
  } else {
    const UInt128 v = subtract128(w, wwk);
    result = subtract128(add128(t.down[j], v), multiplyHigh128Truncated(t.down[j], v));
  }
  return take(negative, std::array<std::uint64_t, 2>{result.lo, result.hi}, -128, exp2m1FastErrorUnits, 0);
}

}  // namespace

Exp2m1Fast exp2m1FastApproximation(Extended x) {
  return approximate(x, [](bool negative, const auto& words, std::int32_t scale, std::uint64_t errorUnits,
                           std::int32_t errorShift) {
    Exp2m1Fast a{negative, words.size() == 4, {}, scale, errorUnits, errorShift};
    for (std::size_t i = 0; i < words.size(); ++i) a.words[i] = words[i];
    return a;
  });
}

std::optional<Extended> exp2m1Fast(Extended x, ExceptionFlags& flags) {
  return approximate(x, [&flags](bool negative, const auto& words, std::int32_t scale,
                                 std::uint64_t errorUnits, std::int32_t errorShift) {
    return roundApproximation(negative, words, scale, errorUnits, errorShift, flags);
  });
}

Extended exp2m1(Extended x, ExceptionFlags& flags) {
  if (std::optional<Extended> nan = nanOperand(x, flags)) return *nan;
  if (x.isZero()) return x;
  if (x.isInfinity()) {
    // 2^+inf - 1 = +inf, 2^-inf - 1 = -1.
    return x.sign() ? Extended::fromParts(true, Extended::exponentBias, Extended::integerBit) : x;
  }
  if (x.isDenormal()) flags = static_cast<ExceptionFlags>(flags | flag::denormal);
  const Normalised n = normalise(x);
  if (n.unbiasedExponent() >= 0) {
    // x = 1 gives 1, x = -1 gives -1/2 (reported inexact, as the unit does);
    // beyond, the operation has no defined result, and it is refused as invalid.
    if (n.unbiasedExponent() == 0 && n.significand == Extended::integerBit) {
      flags = static_cast<ExceptionFlags>(flags | flag::precision);
      return Extended::fromParts(x.sign(),
                                 static_cast<std::uint16_t>(Extended::exponentBias - (x.sign() ? 1 : 0)),
                                 Extended::integerBit);
    }
    flags = static_cast<ExceptionFlags>(flags | flag::invalid);
    return indefiniteNaN;
  }
  ExceptionFlags attempt = 0;
  if (std::optional<Extended> fast = exp2m1Fast(x, attempt)) {
    flags = static_cast<ExceptionFlags>(flags | attempt);
    return *fast;
  }
  return exp2m1Slow(x, flags);
}

}  // namespace qroot::arith
