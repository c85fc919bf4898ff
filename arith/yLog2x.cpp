// y * log2(x) (FYL2X), correctly rounded: the exact product rounded once to a
// 64-bit significand, to nearest, ties to even.
//
// Exact cases (x a power of two: log2(x) = k, so the result is y * k rounded
// once) are computed directly. Otherwise y * log2(x) is irrational, and it is
// approximated with a proven error bound, first in 128-bit fixed point (table
// and polynomial), then, when that cannot decide the rounding, in multiword
// fixed point with ever more words: the rounding test always succeeds in the
// end because the exact value is never a rounding boundary.
#include <array>

#include "arith/fixed128.h"
#include "arith/multiword.h"
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundApproximation.h"
#include "arith/roundPack.h"
#include "arith/transcendental.h"
#include "arith/transcendentalSupport.h"
#include "arith/transcendentalTables.h"

namespace qroot::arith {

using multiword::Multiword;

// ---- The slow path ---------------------------------------------------------
//
// x = m * 2^k with m in [sqrt(1/2), sqrt(2)), and log2(m) = 2 atanh(s) / ln 2
// with s = (m - 1) / (m + 1), |s| < 0.172. To keep the relative precision when
// m is near 1, s is computed scaled: s' = s * 2^h in [0.4, 1.2), and
// log2(m) = 2^-h * 2 s' A / ln 2 with A = atanh(s) / s.
//
// Error, in ulps of F fraction words: s' errs by 1 (relatively 2.5), A by 48F,
// 1 / ln 2 by 160F (relatively 111F), the two products by 1 each (relatively
// 2.5 each); the relative error below 2.5 + 48F + 111F + 5 ulps, on a value
// below 3.5, is below 3.5 * (160F + 8) < 2^10 F ulps absolute (F >= 1). With k
// added, the shift of h bits adds 1 ulp. We state 2^11 F ulps.

Approximation log2Slow(Extended x, int fractionWords) {
  const int f = fractionWords;
  const Normalised n = normalise(x);
  // sqrt(2) * 2^63, rounded up: m >= sqrt(2) exactly when the significand reaches it.
  constexpr std::uint64_t sqrt2Significand = 0xB504F333F9DE6485u;
  const bool halve = n.significand >= sqrt2Significand;
  const std::int32_t k = n.unbiasedExponent() + (halve ? 1 : 0);
  // s = (A - B) / (A + B) with A = the significand and B = 2^63 (m) or 2^64 (m/2);
  // both are taken at half their value, so that they fit a Multiword.
  const bool below1 = halve;  // m / 2 < 1, m >= 1
  const std::uint64_t difference = halve ? 0 - n.significand : n.significand - Extended::integerBit;
  // (A + B) / 2 as integer part and one fraction bit.
  const UInt128 sum =
      add128(UInt128{0, n.significand}, halve ? UInt128{1, 0} : UInt128{0, Extended::integerBit});
  Multiword halfSum = multiword::zero(f);
  halfSum.words.back() = (sum.hi << 63) | (sum.lo >> 1);
  halfSum.words[static_cast<std::size_t>(f) - 1] = (sum.lo & 1u) << 63;
  Multiword halfDifference = multiword::zero(f);
  halfDifference.words.back() = difference >> 1;
  halfDifference.words[static_cast<std::size_t>(f) - 1] = (difference & 1u) << 63;
  const int h = countLeadingZeros64(difference);
  const Multiword scaledS = multiword::divide(multiword::shiftLeft(halfDifference, h), halfSum);
  const Multiword s = multiword::shiftRight(scaledS, h);
  const Multiword a = multiword::atanhOverArgument(s);
  const Multiword log2m = multiword::multiplySmall(
      multiword::multiply(multiword::multiply(scaledS, a), multiword::inverseLn2(f)), 2);

  Approximation result;
  result.errorUnits = (std::uint64_t{1} << 11) * static_cast<std::uint64_t>(f);
  if (k == 0) {
    // log2(x) = log2(m) = log2m * 2^-h, kept with its relative precision.
    result.negative = below1;
    result.words = log2m.words;
    result.scale = -64 * f - h;
    result.errorShift = 0;
    return result;
  }
  // |log2(x)| >= 1/2 here: plain fixed point suffices.
  const multiword::Signed sum2 = multiword::add(
      multiword::Signed{k < 0, multiword::fromInteger(static_cast<std::uint64_t>(k < 0 ? -k : k), f)},
      multiword::Signed{below1, multiword::shiftRight(log2m, h)});
  result.negative = sum2.negative;
  result.words = sum2.magnitude.words;
  result.scale = -64 * f;
  result.errorShift = 0;
  return result;
}

Extended yLog2xSlow(Extended y, Extended x, ExceptionFlags& flags) {
  const Normalised ny = normalise(y);
  for (int f = 3;; f *= 2) {
    const Approximation l = log2Slow(x, f);
    std::vector<std::uint64_t> product(l.words.size() + 1);
    multiword::multiplyByWord(l.words, ny.significand, product);
    ExceptionFlags attempt = 0;
    const std::optional<Extended> r =
        roundApproximation(l.negative != y.sign(), product, l.scale + ny.unbiasedExponent() - 63,
                           l.errorUnits, l.errorShift + 64, attempt);
    if (r) {
      flags = static_cast<ExceptionFlags>(flags | attempt);
      return *r;
    }
  }
}

// ---- The fast path ---------------------------------------------------------
//
// m = significand / 2^63 in [1, 2), j = its first 8 fraction bits, and
// c_j = ceil(2^32 / (256 + j)) / 2^24, so that 1 / (1 + (j+1)/256) < c_j <= 1 /
// (1 + j/256) + 2^-24 and r = m * c_j - 1 lies in [0, 2^-8 + 2^-24): exact in
// 128 bits (64 + 25 significant bits). With a_k = 1 / (k ln 2),
//   log2(m) = T_j + log2(1 + r),  T_j = -log2(c_j) (a table),
//   log2(1 + r) = r * H_1,  H_1 = (a_1 - r a_2) + r^2 (a_3 - r a_4) + r^4 (a_5 - r H_6),
//   H_6 = sum over i of (-r)^i a_(6+i), i < 9,
// every group positive, since r < 2^-8, and the groups independent of one
// another. The tail H_6 is summed in 64 bits in pairs (a_k - r a_(k+1)) joined
// by r^2, r^4 and r^8. Units are 2^-127 (r and its powers: 2^-128); every
// 128-bit product is truncated (multiplyHigh128Truncated: low by less than 2
// units).
//
// Error, in units of 2^-127: the 64-bit tail H_6 errs by at most 16 units of
// 2^-64 (coefficients, the four pair products, the powers of r and the three
// joining products), i.e. 2^67 units, and reaches log2(1 + r) multiplied by
// r^6 < 2^-47.9: 2^19.1 units. In H_1 the first group errs by less than 3
// (coefficients and product); r^2 by 1, which its group (below 0.49) shrinks,
// and its product adds 2; r^4 by less than 2 and its product 2; the groups'
// own errors shrink by r^2 and r^4: below 9 in all, shrunk by r on the way out.
// The product r * H_1 adds 2; the series cut after r^14 leaves less than
// r^15 / (15 ln 2) < 2^-123.3, i.e. 2^3.7 units; T_j adds 1.01. So log2(m)
// errs by less than 2^19.2 units. We state 2^20 units (2^-107): relatively
// 2^-84 even for the Singles nearest 1, where |log2(x)| > 2^-23.

namespace {

// log2(x) = e + lm, as three words in units of 2^-127 with a sign.
Log2Fast withExponent(std::int32_t e, UInt128 lm) {
  std::array<std::uint64_t, 3> words;
  bool negative = false;
  if (e >= 0) {
    const std::uint64_t ue = static_cast<std::uint64_t>(e);
    words[0] = lm.lo;
    words[1] = lm.hi | (ue << 63);
    words[2] = ue >> 1;
  } else {
    negative = true;
    const std::uint64_t ue = static_cast<std::uint64_t>(-e);
    const UInt128 whole{ue << 63, 0};
    const UInt128 low = subtract128(whole, lm);
    words[0] = low.lo;
    words[1] = low.hi;
    words[2] = (ue >> 1) - (lessThan128(whole, lm) ? 1u : 0u);
  }
  return Log2Fast{negative, words};
}

}  // namespace

Log2Fast log2Fast(Extended x) {
  const Log2Tables& tables = log2Tables;
  const Normalised nx = normalise(x);
  const std::uint32_t j = static_cast<std::uint32_t>(nx.significand >> 55) & 0xFFu;
  // r = m * c_j - 1: the significand (63 fraction bits) times c_j (24 fraction
  // bits) has 87 fraction bits; at 2^-128 it is shifted left by 41.
  const UInt128 product = multiply64To128(nx.significand, tables.c[j]);
  const UInt128 r = shiftLeft128(subtract128(product, UInt128{std::uint64_t{1} << 23, 0}), 41);
  // The 64-bit tail H_6, then the three groups of H_1.
  const std::uint64_t r64 = r.hi, r2 = multiplyHigh64(r64, r64), r4 = multiplyHigh64(r2, r2),
                      r8 = multiplyHigh64(r4, r4);
  const auto tailPair = [&](std::size_t k) {
    return tables.tail[k] - multiplyHigh64(r64, tables.tail[k + 1]);
  };
  const std::uint64_t tail = tailPair(6) + multiplyHigh64(r2, tailPair(8)) +
                             multiplyHigh64(r4, tailPair(10) + multiplyHigh64(r2, tailPair(12))) +
                             multiplyHigh64(r8, tables.tail[14]);
  const auto group = [&](std::size_t k, UInt128 next) {  // a_k - r * next
    return subtract128(tables.head[k], multiplyHigh128Truncated(r, next));
  };
  const UInt128 square = multiplyHigh128Truncated(r, r), fourth = multiplyHigh128Truncated(square, square);
  const UInt128 h1 =
      add128(add128(group(1, tables.head[2]), multiplyHigh128Truncated(square, group(3, tables.head[4]))),
             multiplyHigh128Truncated(fourth, group(5, UInt128{tail >> 1, tail << 63})));
  const UInt128 lm = add128(tables.t[j], multiplyHigh128Truncated(r, h1));  // units 2^-127
  return withExponent(nx.unbiasedExponent(), lm);
}

std::optional<Extended> yLog2xFast(Extended y, Extended x, ExceptionFlags& flags) {
  const Log2Fast l = log2Fast(x);
  const std::array<std::uint64_t, 3>& words = l.words;
  const Normalised ny = normalise(y);
  const bool sign = l.negative != y.sign();
  // y a power of two (as the Solver's 2): t is log2(x) scaled, error and all.
  if (ny.significand == Extended::integerBit)
    return roundApproximation(sign, words, ny.unbiasedExponent() - 127, log2FastErrorUnits, 0, flags);
  // Otherwise times the significand of y.
  std::array<std::uint64_t, 4> scaled;
  multiword::multiplyByWord(words, ny.significand, scaled);
  return roundApproximation(sign, scaled, ny.unbiasedExponent() - 63 - 127, log2FastErrorUnits, 64, flags);
}

namespace {

// y * k exactly, rounded once: log2(x) = k for x = 2^k.
Extended yTimesInteger(Extended y, std::int32_t k, ExceptionFlags& flags) {
  const Normalised ny = normalise(y);
  const bool sign = y.sign() != (k < 0);
  if (k == 0) return Extended::fromParts(sign, 0, 0);
  const UInt128 p = multiply64To128(ny.significand, static_cast<std::uint64_t>(k < 0 ? -k : k));
  const int shift = countLeadingZeros64(p.hi);
  const UInt128 normalised = shiftLeft128(p, shift);
  return roundPack(sign, ny.exponent + 64 - shift, normalised.hi, normalised.lo, flags);
}

}  // namespace

Extended yLog2x(Extended y, Extended x, ExceptionFlags& flags) {
  if (std::optional<Extended> nan = nanOperands(x, y, flags)) return *nan;
  const auto invalid = [&] {
    flags = static_cast<ExceptionFlags>(flags | flag::invalid);
    return indefiniteNaN;
  };
  const auto infinity = [](bool sign) {
    return Extended::fromParts(sign, Extended::maxExponent, Extended::integerBit);
  };
  const bool yZero = y.isZero(), yInfinite = y.isInfinity();
  // Invalid operations and the division by zero of log2(0) come before the
  // denormal-operand flag, as on the x87.
  if (x.sign() && !x.isZero()) return invalid();
  if (x.isZero()) {
    if (yZero) return invalid();
    if (!yInfinite) flags = static_cast<ExceptionFlags>(flags | flag::zeroDivide);
    return infinity(!y.sign());
  }
  if (x.isInfinity() && yZero) return invalid();
  const Normalised nx = normalise(x);  // an infinity keeps its fields, which are not one's
  const bool xIsOne = nx.significand == Extended::integerBit && nx.unbiasedExponent() == 0;
  if (yInfinite && xIsOne) return invalid();
  if (x.isDenormal() || y.isDenormal()) flags = static_cast<ExceptionFlags>(flags | flag::denormal);
  if (x.isInfinity()) return infinity(y.sign());
  // x finite and positive: log2(x) is negative (x < 1), zero or positive.
  const bool logNegative = nx.unbiasedExponent() < 0;
  if (yInfinite) return infinity(y.sign() != logNegative);
  if (yZero) return Extended::fromParts(y.sign() != logNegative, 0, 0);
  if (nx.significand == Extended::integerBit) {
    if (xIsOne) return Extended::fromParts(y.sign(), 0, 0);
    // The unit reports y * k as inexact even when it is exact, and so also
    // reports underflow when the result lies below the normal range.
    const Extended r = yTimesInteger(y, nx.unbiasedExponent(), flags);
    flags = static_cast<ExceptionFlags>(flags | flag::precision |
                                        (r.biasedExponent() == 0 ? flag::underflow : 0));
    return r;
  }
  ExceptionFlags attempt = 0;
  if (std::optional<Extended> fast = yLog2xFast(y, x, attempt)) {
    flags = static_cast<ExceptionFlags>(flags | attempt);
    return *fast;
  }
  return yLog2xSlow(y, x, flags);
}

}  // namespace qroot::arith
