// The power operator for a square, x^2 = 2^t with t = 2 log2 x rounded once.
//
// x = s * 2^(E - 31) with s < 2^32, so x^2 = P * 2^(2E - 62) with P = s^2 < 2^64
// exact. With L the fast approximation of log2 x (within 2^-121), t rounded
// from 2L as y*log2(x) rounds it, n and f = t - n split as in the general
// steps, and delta = t - 2 log2 x (|delta| <= half a unit of t, below 2^-51):
//   2^f = X * 2^delta,  X = x^2 * 2^-n = P * 2^(a - 62),  a = 2E - n,
// so that
//   f > 0:  g = 2^f - 1   = (X - 1) + X (2^delta - 1),
//   f < 0:  g = 2^-f - 1  = (Y - 1) + Y (2^-delta - 1),  Y = 1 / X,
// and 2^(+-delta) - 1 = +-delta ln 2 + (delta ln 2)^2 / 2 within 2^-155. Each g
// is rounded by the rounding test of the transcendental steps, so it is the
// correctly rounded 2^|f| - 1 of the general steps whenever the test decides.
// r = 1 + g is the general steps' own addition; for f < 0 the reciprocal 1 / r
// starts from 2^f (X, within 2^-50 of it), one Newton step and the exact
// remainder, which rounds as the division does.
//
// Error, in units of 2^-126: delta = t - 2L errs by 2^6 (twice L's 2^-121);
// delta ln 2 takes 2^12 more from ln 2 cut to 64 bits (|delta| < 2^76 units)
// and 1 from the product, the square term 1 and the cut after it less than 1:
// 2^(+-delta) - 1 errs by less than 2^12 + 2^6 + 3. Times X or Y (below 1.42),
// with 4 units from that product and 10 from Y itself (two words of the
// quotient, the second by a product with the first): below 2^12.6. We state
// 2^13 units.
#include "arith/powerSquare.h"

#include <array>
#include <cstdint>

#include "arith/fixed128.h"
#include "arith/operands.h"
#include "arith/powerSteps.h"
#include "arith/primitives.h"
#include "arith/roundApproximation.h"
#include "arith/roundPack.h"
#include "arith/transcendental.h"
#include "arith/transcendentalTables.h"

namespace qroot::arith {
namespace {

constexpr std::uint64_t fractionErrorUnits = std::uint64_t{1} << 13;
constexpr std::int32_t squareExponentLimit = 4096;

// A 128-bit two's complement value as a sign and a magnitude, and back.
struct SignedWide {
  bool negative;
  UInt128 magnitude;
};
SignedWide fromTwosComplement(UInt128 v) {
  const bool negative = (v.hi >> 63) != 0;
  return {negative, negative ? subtract128(UInt128{}, v) : v};
}
UInt128 toTwosComplement(bool negative, UInt128 magnitude) {
  return negative ? subtract128(UInt128{}, magnitude) : magnitude;
}

// delta = t - 2L in units of 2^-126, |delta| < 2^76 units; nothing when t has
// units below 2^-126 or delta is not that small. L = (-1)^negative * W *
// 2^-127, so 2L is W in units of 2^-126, of the sign of t.
std::optional<SignedWide> deltaUnits(Extended t, const Log2Fast& l) {
  const int s = t.biasedExponent() - Extended::exponentBias + 63;  // |t| * 2^126 = significand * 2^s
  if (s < 0 || s > 76) return std::nullopt;
  const std::uint64_t m = t.significand;
  std::array<std::uint64_t, 3> whole{};
  if (s < 64) {
    whole[0] = m << s;
    whole[1] = s == 0 ? 0 : m >> (64 - s);
  } else {
    whole[1] = m << (s - 64);
    whole[2] = s == 64 ? 0 : m >> (128 - s);
  }
  std::array<std::uint64_t, 3> d{};
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint64_t w = whole[i] - l.words[i];
    const std::uint64_t next = (whole[i] < l.words[i] ? 1u : 0u) + (w < borrow ? 1u : 0u);
    d[i] = w - borrow;
    borrow = next;
  }
  // |t| - |2L| in three words of two's complement: the top word all sign bits.
  const bool below = (d[2] >> 63) != 0;
  if (d[2] != (below ? ~std::uint64_t{0} : 0)) return std::nullopt;
  const SignedWide low = fromTwosComplement(UInt128{d[1], d[0]});
  if (low.negative != below || low.magnitude.hi >= (std::uint64_t{1} << 12)) return std::nullopt;
  return SignedWide{t.sign() != below, low.magnitude};
}

// 2^(+-delta) - 1 = +-u + u^2 / 2 in units of 2^-126, two's complement, for
// u = |delta| ln 2 (units 2^-126, below 2^76): u^2 / 2 is u^2 * 2^-127 units.
UInt128 exp2Small(bool negative, UInt128 u) {
  const std::uint64_t top = (u.hi << 52) | (u.lo >> 12);  // u * 2^-12
  const std::uint64_t square = multiplyHigh64(top, top) >> 39;
  return add128(toTwosComplement(negative, u), UInt128{0, square});
}

// The rounding of g in units of 2^-126 (two's complement), as the fast path
// of 2^x - 1 rounds its approximation.
std::optional<Extended> roundFraction(UInt128 g, ExceptionFlags& flags) {
  if ((g.hi >> 63) != 0) return std::nullopt;
  return roundApproximation(false, std::array<std::uint64_t, 2>{g.lo, g.hi}, -126, fractionErrorUnits, 0,
                            flags);
}

// 1 / r for 1 < r < 2, rounded as the division one / r does: the quotient q =
// floor(2^127 / S) of r's significand S, from an estimate within 2^-40 of it
// relatively, one Newton step and the remainder 2^127 - q S.
Extended reciprocal(Extended r, std::uint64_t estimate, ExceptionFlags& flags) {
  QROOT_ASSERT(r.biasedExponent() == Extended::exponentBias);
  const std::uint64_t s = r.significand;
  if (s == Extended::integerBit) return r;
  constexpr UInt128 numerator{std::uint64_t{1} << 63, 0};
  // q + q (2^127 - S q) / 2^127: the error squared.
  const SignedWide e = fromTwosComplement(subtract128(numerator, multiply64To128(s, estimate)));
  const std::uint64_t correction = shiftRight128(multiply128By64High(e.magnitude, estimate), 63).lo;
  std::uint64_t q = e.negative ? estimate - correction : estimate + correction;
  // The exact remainder, brought into [0, S).
  UInt128 remainder = subtract128(numerator, multiply64To128(s, q));
  while ((remainder.hi >> 63) != 0) {
    --q;
    remainder = add128(remainder, UInt128{0, s});
  }
  while (!lessThan128(remainder, UInt128{0, s})) {
    ++q;
    remainder = subtract128(remainder, UInt128{0, s});
  }
  return roundPack(false, Extended::exponentBias - 1, q, quotientExtra(remainder.lo, s), flags);
}

}  // namespace

bool squarePathTakes(Extended x, Extended y) {
  const std::int32_t e = x.biasedExponent() - Extended::exponentBias;
  return y == Extended::fromParts(false, Extended::exponentBias + 1, Extended::integerBit) && x.isNormal() &&
         (x.significand & ((std::uint64_t{1} << 40) - 1)) == 0 && x.significand != Extended::integerBit &&
         e <= squareExponentLimit && e >= -squareExponentLimit;
}

std::optional<Extended> powerOfSquare(Extended x, ExceptionFlags& flags) {
  QROOT_ASSERT(!x.sign() && squarePathTakes(x, Extended::fromParts(false, Extended::exponentBias + 1,
                                                                   Extended::integerBit)));
  ExceptionFlags attempt = 0;
  // 2. t = 2 log2 x, rounded as y*log2(x) rounds it for y = 2.
  const Log2Fast l = log2SingleFast(x);
  const std::optional<Extended> t =
      roundApproximation(l.negative, l.words, -126, log2SingleErrorUnits, 0, attempt);
  if (!t) return std::nullopt;
  // 4. n and f.
  const IntegerAndFraction split = splitAtUnits(*t);
  if (split.f.isZero()) return std::nullopt;
  const std::optional<SignedWide> delta = deltaUnits(*t, l);
  if (!delta) return std::nullopt;
  const UInt128 u = multiply128By64High(delta->magnitude, exp2Tables.ln2.hi);
  // X in units of 2^-126: P * 2^(a + 64), a in -2..0 since 1/2 < X < 2.
  const std::uint64_t root = x.significand >> 32;
  const std::uint64_t p = root * root;
  const std::int32_t a = 2 * (x.biasedExponent() - Extended::exponentBias) - split.n;
  if (a < -2 || a > 0) return std::nullopt;
  const UInt128 xUnits = shiftLeft128(UInt128{0, p}, a + 64);
  constexpr UInt128 oneUnits{std::uint64_t{1} << 62, 0};
  Extended r;
  if (!split.f.sign()) {
    // 5. g = (X - 1) + X (2^delta - 1), r = 1 + g.
    const SignedWide e = fromTwosComplement(exp2Small(delta->negative, u));
    const UInt128 xe = shiftLeft128(multiply128By64High(e.magnitude, p), a + 2);
    const UInt128 xPower = e.negative ? subtract128(xUnits, xe) : add128(xUnits, xe);
    const std::optional<Extended> g = roundFraction(subtract128(xPower, oneUnits), attempt);
    if (!g) return std::nullopt;
    r = onePlus(*g, attempt);
  } else {
    // 5. g = (Y - 1) + Y (2^-delta - 1), Y = 2^(62 - a) / P in units of 2^-126:
    // the quotient 2^(124 - a) / P and a second word from its remainder times
    // the quotient, 1 / P read as q / 2^(124 - a).
    const QuotientRemainder64 qr = divide128By64(UInt128{std::uint64_t{1} << (60 - a), 0}, p);
    const UInt128 yUnits{qr.quotient, shiftRight128(multiply64To128(qr.remainder, qr.quotient), 60 - a).lo};
    const SignedWide e = fromTwosComplement(exp2Small(!delta->negative, u));
    const UInt128 ye = multiplyHigh128Truncated(yUnits, shiftLeft128(e.magnitude, 2));
    const UInt128 yPower = e.negative ? subtract128(yUnits, ye) : add128(yUnits, ye);
    const std::optional<Extended> g = roundFraction(subtract128(yPower, oneUnits), attempt);
    if (!g) return std::nullopt;
    // 6. r = 1 / (1 + g), from 2^f = X 2^delta: X * 2^64 within 2^-50 of it.
    const UInt128 estimate = shiftRight128(xUnits, 62);
    r = reciprocal(onePlus(*g, attempt), estimate.hi != 0 ? ~std::uint64_t{0} : estimate.lo, attempt);
  }
  // 7. r * 2^n, inside the range.
  r = Extended::fromParts(false, static_cast<std::uint16_t>(r.biasedExponent() + split.n), r.significand);
  flags = static_cast<ExceptionFlags>(flags | attempt);
  return r;
}

}  // namespace qroot::arith
