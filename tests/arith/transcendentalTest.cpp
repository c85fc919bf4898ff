// y*log2(x) and 2^x - 1: correctly rounded against the big-integer reference
// (exact cases, operands near 1 and near the rounding-hard places, the extremes,
// random operands, each path on its own), the unit's special cases, and the
// real x87 as a second opinion (within one unit; the share of exact agreement
// is printed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "arith/operations.h"
#include "arith/transcendental.h"
#include "tests/reference/transcendentalReference.h"
#include "tests/reference/transcendentalReferenceDetail.h"
#include "tests/support/gmpWords.h"
#include "tests/support/hexText.h"
#include "tests/x87/x87.h"

namespace qroot::arith {
namespace {

// Builds Extended operands from raw fields or fixed-seed generators, sends them through the
// reference and through the functions under test, and compares the results bit for bit. A
// reference that cannot decide the rounding fails the test instead of letting it pass. Two further
// tests look beneath the rounding: they turn a fast path's raw approximation and the exact value
// into big integers on one scale and hold the difference against the stated bound. The table of
// special operands serves twice, against its own expected values and flags and, when
// QROOT_HAVE_X87 is defined, against the hardware. The tests share only constants, so their order
// does not matter.
constexpr std::uint64_t one64 = Extended::integerBit;
constexpr Extended make(bool sign, std::uint16_t exponent, std::uint64_t significand) {
  return Extended::fromParts(sign, exponent, significand);
}
// k must lie in -16382..16383, which gives exponent fields 1..0x7FFE. One step lower would reach
// field 0, and one step higher the field of infinities and NaNs.
constexpr Extended power2(int k) {
  return make(false, static_cast<std::uint16_t>(Extended::exponentBias + k), one64);
}
constexpr Extended one = power2(0);
constexpr Extended maxFinite = make(false, 0x7FFE, ~std::uint64_t{0});
constexpr Extended minNormal = make(false, 1, one64);
// With exponent field 0 the integer bit is clear and the lowest bit is worth 2^-16445, so this
// value is itself a power of two.
constexpr Extended minDenormal = make(false, 0, 1);
constexpr Extended positiveInfinity = make(false, 0x7FFF, one64);

// A random finite operand with its exponent within `spread` of 2^0. (The
// generator is called in separate statements, so that every compiler draws the
// same operands.)
Extended randomOperand(std::mt19937_64& rng, int spread, bool allowNegative) {
  // The remainder lies in 0..2*spread, so e runs over -spread..spread with both ends included. The
  // widest spread used here, 16000, gives fields 383..32383, so the operand is always a normal
  // number, never a denormal or an infinity.
  const int e = static_cast<int>(rng() % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
  // When negatives are not allowed the && skips the draw, so changing allowNegative also shifts
  // all later operands of the same generator.
  const bool negative = allowNegative && (rng() & 1) != 0;
  // The integer bit is forced on because a nonzero exponent field without it would be an unnormal,
  // an encoding the unit rejects as invalid.
  const std::uint64_t significand = rng() | one64;
  return make(negative, static_cast<std::uint16_t>(Extended::exponentBias + e), significand);
}

void expectYLog2x(Extended y, Extended x) {
  const reference::Rounded expected = reference::yLog2xReference(y, x);
  // ASSERT leaves only this helper. The calling test is marked as failed but goes on with its next
  // operand.
  ASSERT_TRUE(expected.decided) << "reference undecided at 256 bits for y " << hexText(y) << ", x "
                                << hexText(x);
  // The function needs somewhere to put its flags, but only the value is compared here. Flags are
  // checked by the special-case and x87 tests.
  ExceptionFlags flags = 0;
  const Extended actual = yLog2x(y, x, flags);
  EXPECT_EQ(actual, expected.value) << "y " << hexText(y) << ", x " << hexText(x) << ": expected "
                                    << hexText(expected.value) << ", got " << hexText(actual);
}

void expectExp2m1(Extended x) {
  const reference::Rounded expected = reference::exp2m1Reference(x);
  ASSERT_TRUE(expected.decided) << "reference undecided at 256 bits for x " << hexText(x);
  ExceptionFlags flags = 0;
  const Extended actual = exp2m1(x, flags);
  EXPECT_EQ(actual, expected.value) << "x " << hexText(x) << ": expected " << hexText(expected.value)
                                    << ", got " << hexText(actual);
}

TEST(YLog2x, PowersOfTwoGiveYTimesKRoundedOnce) {
  // y * k is exact in 64 + 15 bits; the rounding of that product is the result.
  const Extended ys[] = {one, make(false, 0x3FFF, 0xFFFFFFFFFFFFFFFFu),
                         make(true, 0x4005, 0xC90FDAA22168C235u), make(false, 0x3FBE, 0x8000000000000001u)};
  // For these x the logarithm is an integer k. The largest magnitude comes from minDenormal, k =
  // -16445, which needs 15 bits.
  const Extended xs[] = {power2(1),   power2(-1),    power2(3), power2(-16382),
                         minDenormal, power2(16383), power2(-3)};
  for (const Extended y : ys)
    for (const Extended x : xs) expectYLog2x(y, x);
  // 3 * log2(2^-3) = -9 exactly; (2^64 - 1)/2^63 * 16383 rounds.
  ExceptionFlags flags = 0;
  // The operand 3 is 1.5 * 2^1, field 0x4000. The result 9 is 1.125 * 2^3, so its field is 0x3FFF
  // + 3 = 0x4002 and its significand starts with 0x9.
  EXPECT_EQ(yLog2x(make(false, 0x4000, 0xC000000000000000u), power2(-3), flags),
            make(true, 0x4002, 0x9000000000000000u));
}

TEST(YLog2x, OneGivesZeroOfTheSignOfY) {
  ExceptionFlags flags = 0;
  EXPECT_EQ(yLog2x(power2(5), one, flags), make(false, 0, 0));
  EXPECT_EQ(yLog2x(make(true, 0x4005, one64), one, flags), make(true, 0, 0));
  // Both calls share one flags variable, so this single check covers them: a zero from log2(1) is
  // exact and raises nothing.
  EXPECT_EQ(flags, 0);
}

TEST(YLog2x, OperandsNearOne) {
  // 1 + 2^-k and 1 - 2^-k: log2 is tiny, and only relative precision decides.
  std::mt19937_64 rng(11);
  for (int k = 1; k <= 63; ++k) {
    const Extended y = randomOperand(rng, 4, true);
    expectYLog2x(y, make(false, 0x3FFF, one64 | (one64 >> k)));
    // With field 0x3FFE the value is significand / 2^64, so this is 1 - 2^-(65-k) and approaches 1
    // in the opposite order to the line above: k = 1 gives 1 - 2^-64, and k = 63 gives 0.75.
    expectYLog2x(y, make(false, 0x3FFE, ~std::uint64_t{0} << (k - 1)));
    // Up to 65535 units are added so that the low bits are not all zeros. For large k they
    // outweigh 2^-k itself: at k = 63, x can reach about 1 + 2^-47.
    expectYLog2x(power2(1), make(false, 0x3FFF, (one64 | (one64 >> k)) + (rng() & 0xFFFF)));
  }
}

TEST(YLog2x, ExtremeOperands) {
  const Extended xs[] = {maxFinite,
                         minNormal,
                         minDenormal,
                         make(false, 0, 0x7FFFFFFFFFFFFFFFu),
                         make(false, 0x7FFE, 0xB504F333F9DE6484u),
                         make(false, 0x3FFF, 0xB504F333F9DE6485u)};
  const Extended ys[] = {one, maxFinite, minNormal, make(true, 0x3FFD, 0xAAAAAAAAAAAAAAABu)};
  for (const Extended y : ys)
    for (const Extended x : xs) expectYLog2x(y, x);
  // Far beyond the range: +-infinity with overflow; far below it: denormal or zero.
  ExceptionFlags flags = 0;
  // log2(2^4) = 4, and four times the largest finite value is out of range.
  EXPECT_EQ(yLog2x(maxFinite, power2(4), flags), positiveInfinity);
  // Only the overflow bit is tested, so other flags may accompany it.
  EXPECT_NE(flags & flag::overflow, 0);
}

TEST(YLog2x, RandomOperandsOnBothPaths) {
  std::mt19937_64 rng(2026);
  for (int i = 0; i < 3000; ++i) {
    Extended y = randomOperand(rng, i % 3 == 0 ? 16000 : 20, true);
    // Only the significand is replaced. Sign and exponent stay, so y becomes plus or minus some
    // power of two, not always 2.
    if (i % 4 == 1) y.significand = one64;  // the power operator's y = 2 and its kin
    const Extended x = randomOperand(rng, i % 5 == 0 ? 16000 : 3, false);
    // A power of two has an integer logarithm, and PowersOfTwoGiveYTimesKRoundedOnce covers those
    // results.
    if (x.significand == one64) continue;
    const reference::Rounded expected = reference::yLog2xReference(y, x);
    ASSERT_TRUE(expected.decided);
    // Each path gets its own flags, so neither sees what the other raised.
    ExceptionFlags fastFlags = 0, slowFlags = 0;
    // The fast path may decline by returning an empty optional, which is accepted here. The slow
    // path has no such way out and must be right for every operand.
    const std::optional<Extended> fast = yLog2xFast(y, x, fastFlags);
    if (fast) {
      EXPECT_EQ(*fast, expected.value) << "fast path, y " << hexText(y) << ", x " << hexText(x);
    }
    EXPECT_EQ(yLog2xSlow(y, x, slowFlags), expected.value)
        << "slow path, y " << hexText(y) << ", x " << hexText(x);
  }
}

TEST(Exp2m1, ExactCases) {
  ExceptionFlags flags = 0;
  EXPECT_EQ(exp2m1(make(false, 0, 0), flags), make(false, 0, 0));
  EXPECT_EQ(exp2m1(make(true, 0, 0), flags), make(true, 0, 0));
  // This check must stay before the next two calls to speak for the zeros alone: 2^0 - 1 is
  // exactly zero and keeps the sign of x.
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(exp2m1(one, flags), one);
  // 2^-1 - 1 = -1/2, and 1/2 has field 0x3FFE with only the integer bit set.
  EXPECT_EQ(exp2m1(make(true, 0x3FFF, one64), flags), make(true, 0x3FFE, one64));
}

TEST(Exp2m1, NearZeroHalfAndOne) {
  std::vector<Extended> xs;
  // The k-th operand lies in [2^-k, 2^(1-k)). The product wraps modulo 2^64 and merely scatters
  // the bits; the shift by one clears the top bit, which one64 then sets.
  for (std::uint64_t k = 1; k <= 80; ++k)
    xs.push_back(make(false, static_cast<std::uint16_t>(0x3FFF - k), one64 | (k * 0x9E3779B97F4A7C15u >> 1)));
  for (const std::uint16_t e : {std::uint16_t{0x3000}, std::uint16_t{0x0001}})
    xs.push_back(make(false, e, 0xC000000000000001u));
  xs.push_back(minDenormal);
  xs.push_back(make(false, 0, 0x0000000123456789u));
  // A few units on either side of 1/2, 1/256 (the fast path's table step) and 1.
  for (std::uint64_t d = 0; d < 4; ++d) {
    // d = 0 is exactly 1/2 and larger d step upwards. The all-ones line after it starts at 1/2 -
    // 2^-65 and steps downwards, so the two meet at the change of exponent; the next two lines do
    // the same around 1/256.
    xs.push_back(make(false, 0x3FFE, one64 + d));
    xs.push_back(make(false, 0x3FFD, ~std::uint64_t{0} - d));
    xs.push_back(make(false, 0x3FF7, one64 + d));
    xs.push_back(make(false, 0x3FF6, ~std::uint64_t{0} - d));
    // Values close to 1 are approached from below only, which keeps every operand of this list
    // smaller than 1 in magnitude.
    xs.push_back(make(false, 0x3FFE, ~std::uint64_t{0} - d));
  }
  for (const Extended x : xs) {
    expectExp2m1(x);
    expectExp2m1(make(true, x.biasedExponent(), x.significand));
  }
}

TEST(Exp2m1, RandomOperandsOnBothPaths) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 3000; ++i) {
    // Since down is at least 1, |x| lies in [2^-down, 2^(1-down)) and stays below 1. Every fourth
    // operand may be as small as 2^-200.
    const int down = 1 + static_cast<int>(rng() % (i % 4 == 0 ? 200 : 12));
    const bool negative = (rng() & 1) != 0;
    const Extended x = make(negative, static_cast<std::uint16_t>(0x3FFF - down), rng() | one64);
    const reference::Rounded expected = reference::exp2m1Reference(x);
    ASSERT_TRUE(expected.decided);
    ExceptionFlags fastFlags = 0, slowFlags = 0;
    const std::optional<Extended> fast = exp2m1Fast(x, fastFlags);
    if (fast) {
      EXPECT_EQ(*fast, expected.value) << "fast path, x " << hexText(x);
    }
    EXPECT_EQ(exp2m1Slow(x, slowFlags), expected.value) << "slow path, x " << hexText(x);
  }
}

// ---- The fast paths' error bounds -------------------------------------------
//
// The rounding test is only as good as the bound it is given: the fast paths'
// raw approximations are checked against the exact value (to 256 bits), and
// the largest error seen is printed as a share of the stated bound.

// An operand with a significand chosen to sit at the tables' seams (the first
// bits of a table index followed by all ones or all zeros) or at random.
std::uint64_t seamSignificand(std::mt19937_64& rng, int i) {
  // The eight index bits land in positions 55..62, directly below the integer bit.
  const std::uint64_t index = (rng() & 0xFF) << 55;
  switch (i % 4) {
    // The last significand before the next index. Index 3, for example, gives 0x81FFFFFFFFFFFFFF,
    // one unit below the 0x8200000000000000 where index 4 begins.
    case 0: return one64 | index | ((std::uint64_t{1} << 55) - 1);
    // At most 255 units above the start of an index; index 0 with a zero low byte gives exactly
    // one64, which worstLog2Error skips.
    case 1: return one64 | index | (rng() & 0xFF);
    default: return rng() | one64;
  }
}

// The largest error of a log2 approximation over 20000 operands, as a share of
// its bound; asserts on the first beyond it.
template <typename Approximate, typename Significand>
double worstLog2Error(Approximate approximate, std::uint64_t boundUnits, Significand significand) {
  std::mt19937_64 rng(5);
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    // One operand in five has an exponent from -16000..15999, where the integer part dominates the
    // logarithm. The others stay within -3..3, where e = 0 and e = -1 put x next to 1 and the
    // terms can nearly cancel.
    const int e = i % 5 == 0 ? static_cast<int>(rng() % 32000) - 16000 : static_cast<int>(rng() % 7) - 3;
    const Extended x =
        make(false, static_cast<std::uint16_t>(Extended::exponentBias + e), significand(rng, i));
    if (x.significand == one64) continue;
    const Log2Fast a = approximate(x);
    // log2(x) = e + log2(significand / 2^63), as a fixed-point integer with 256 fractional bits.
    const mpz_class exact =
        mpz_class(e) * (mpz_class(1) << 256) + reference::detail::log2SignificandFixed(x.significand, 256);
    // The approximation counts in units of 2^-127, so a shift by 129 brings it to the exact
    // value's 2^-256. The bound is in the same units and takes the same shift; the sign is held
    // apart from the words.
    mpz_class approx = testing::fromWords(a.words.data(), a.words.size()) << 129;
    if (a.negative) approx = -approx;
    const mpz_class error = abs(approx - exact), bound = testing::fromWord(boundUnits) << 129;
    EXPECT_TRUE(error <= bound) << "x " << hexText(x);
    // ASSERT cannot be used in a function that returns a value, so an EXPECT and a break end the
    // loop at the first excess. The failing operand is then not counted in worst.
    if (error > bound) break;
    worst = std::max(worst, mpz_get_d(error.get_mpz_t()) / mpz_get_d(bound.get_mpz_t()));
  }
  return worst;
}

TEST(YLog2x, FastApproximationStaysWithinItsStatedBound) {
  const double worst = worstLog2Error(log2Fast, log2FastErrorUnits, seamSignificand);
  std::printf("log2 fast path: largest error %.3g of its stated bound\n", worst);
}

TEST(Exp2m1, FastApproximationStaysWithinItsStatedBound) {
  std::mt19937_64 rng(6);
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    const int down = 1 + static_cast<int>(rng() % (i % 5 == 0 ? 400 : 12));
    const bool negative = (rng() & 1) != 0;
    const Extended x = make(negative, static_cast<std::uint16_t>(0x3FFF - down), seamSignificand(rng, i));
    const Exp2m1Fast a = exp2m1FastApproximation(x);
    // Near zero 2^x - 1 is about x * ln 2, so its leading bit sits some down places after the
    // point. With down = 400, for instance, 656 fractional bits are needed to keep about 256
    // significant ones.
    const long bits = 256 + down;  // a relative precision of about 256 bits
    const mpz_class exact = reference::detail::exp2m1Fixed(reference::detail::exactValue(x), bits);
    // Both on the scale 2^common.
    const long common = std::min<long>(a.scale, -bits);
    // The floating form fills four words, the other form two; reading the wrong number would
    // compare a different value.
    mpz_class approx = testing::fromWords(a.words.data(), a.floating ? 4 : 2)
                       << static_cast<mp_bitcnt_t>(a.scale - common);
    if (a.negative) approx = -approx;
    const mpz_class error = abs(approx - (exact << static_cast<mp_bitcnt_t>(-bits - common)));
    // The bound is errorUnits * 2^(scale + errorShift). The shift count is unsigned, so scale +
    // errorShift must not fall below common.
    const mpz_class bound = testing::fromWord(a.errorUnits)
                            << static_cast<mp_bitcnt_t>(a.scale + a.errorShift - common);
    ASSERT_TRUE(error <= bound) << "x " << hexText(x);
    worst = std::max(worst, mpz_get_d(error.get_mpz_t()) / mpz_get_d(bound.get_mpz_t()));
  }
  std::printf("2^x - 1 fast path: largest error %.3g of its stated bound\n", worst);
}

// The unit's special cases: operand classes that never reach the computation.
struct SpecialCase {
  const char* what;
  Extended y, x;
  Extended expected;
  ExceptionFlags flags;
};

constexpr Extended negativeInfinity = make(true, 0x7FFF, one64);
constexpr Extended quietNaN = make(false, 0x7FFF, 0xC000000000000123u);
// Differs from quietNaN only in bit 62, the quiet bit. Both carry the same payload, so the table
// can show that quieting sets that bit and keeps the rest.
constexpr Extended signalingNaN = make(false, 0x7FFF, 0x8000000000000123u);
// A nonzero exponent field with the integer bit clear, which the x87 treats as an invalid operand.
constexpr Extended unnormal = make(false, 0x4000, 0x4000000000000000u);
constexpr Extended zero = make(false, 0, 0), negativeZero = make(true, 0, 0);
constexpr Extended three = make(false, 0x4000, 0xC000000000000000u);
constexpr Extended minusThree = make(true, 0x4000, 0xC000000000000000u);
constexpr Extended half = power2(-1);

// log2(0) counts as minus infinity: a finite nonzero y raises zeroDivide and an infinite y
// nothing, while zero times it is invalid. Results take the product of both signs, so +0 *
// log2(1/2) is -0.
const SpecialCase yLog2xSpecials[] = {
    {"x below 0", three, minusThree, indefiniteNaN, flag::invalid},
    {"x = -infinity", three, negativeInfinity, indefiniteNaN, flag::invalid},
    {"0 * log2(0)", zero, zero, indefiniteNaN, flag::invalid},
    {"y * log2(0)", three, zero, negativeInfinity, flag::zeroDivide},
    {"-y * log2(-0)", minusThree, negativeZero, positiveInfinity, flag::zeroDivide},
    {"+inf * log2(0)", positiveInfinity, zero, negativeInfinity, 0},
    {"0 * log2(+inf)", zero, positiveInfinity, indefiniteNaN, flag::invalid},
    {"-y * log2(+inf)", minusThree, positiveInfinity, negativeInfinity, 0},
    {"inf * log2(1)", positiveInfinity, one, indefiniteNaN, flag::invalid},
    {"inf * log2(1/2)", positiveInfinity, half, negativeInfinity, 0},
    {"-inf * log2(3)", negativeInfinity, three, negativeInfinity, 0},
    {"+0 * log2(1/2)", zero, half, negativeZero, 0},
    {"-0 * log2(3)", negativeZero, three, negativeZero, 0},
    {"quiet NaN x", three, quietNaN, quietNaN, 0},
    {"signaling NaN y", signalingNaN, three, make(false, 0x7FFF, 0xC000000000000123u), flag::invalid},
    {"unnormal x", three, unnormal, indefiniteNaN, flag::invalid},
    {"denormal y, log2(0)", minDenormal, zero, negativeInfinity, flag::zeroDivide},
};

TEST(YLog2x, SpecialOperands) {
  for (const SpecialCase& c : yLog2xSpecials) {
    ExceptionFlags flags = 0;
    const Extended r = yLog2x(c.y, c.x, flags);
    EXPECT_EQ(r, c.expected) << c.what << ": got " << hexText(r);
    EXPECT_EQ(flags, c.flags) << c.what << ": got " << flagsText(flags);
  }
}

TEST(Exp2m1, SpecialOperands) {
  ExceptionFlags flags = 0;
  EXPECT_EQ(exp2m1(positiveInfinity, flags), positiveInfinity);
  // 2^-infinity is 0, so the result is exactly -1 and no flag is due.
  EXPECT_EQ(exp2m1(negativeInfinity, flags), make(true, 0x3FFF, one64));
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(exp2m1(quietNaN, flags), quietNaN);
  EXPECT_EQ(exp2m1(unnormal, flags), indefiniteNaN);
  EXPECT_EQ(flags, flag::invalid);
  // The unnormal has just raised invalid, so the flags are cleared before the exact comparison
  // below.
  flags = 0;
  const Extended tiny = exp2m1(minDenormal, flags);
  EXPECT_EQ(tiny, make(false, 0, 1)) << hexText(tiny);  // 2^-16445 * ln 2 rounds up to 2^-16445
  EXPECT_EQ(flags, flag::denormal | flag::underflow | flag::precision) << flagsText(flags);
}

// ---- The x87 as a second opinion ----------------------------------------------

#ifdef QROOT_HAVE_X87
// Distance in units of the last place between two finite values of one sign.
std::uint64_t unitsApart(Extended a, Extended b) {
  const auto ordinal = [](Extended v) {
    return (static_cast<std::uint64_t>(v.biasedExponent()) << 63) + (v.significand & ~one64) +
           (v.biasedExponent() == 0 ? (v.significand & one64) : 0);
  };
  const std::uint64_t oa = ordinal(a), ob = ordinal(b);
  // Opposite signs give the largest possible distance, so the one-unit limit fails for them, even
  // for +0 against -0.
  if (a.sign() != b.sign()) return ~std::uint64_t{0};
  return oa > ob ? oa - ob : ob - oa;
}
#endif

TEST(YLog2x, WithinOneUnitOfTheX87) {
#ifndef QROOT_HAVE_X87
  GTEST_SKIP() << "no x87 unit on this machine: the hardware cross-check of FYL2X does not apply";
#else
  std::mt19937_64 rng(87);
  constexpr int count = 1000000;
  int exact = 0;
  for (int i = 0; i < count; ++i) {
    // The wide ranges of y and x fall on different i and never meet. Even y near 2^4000 then
    // leaves the product far inside the finite range.
    const Extended y = randomOperand(rng, i % 8 == 0 ? 4000 : 10, true);
    const Extended x = randomOperand(rng, i % 8 == 1 ? 16000 : 2, false);
    ExceptionFlags flags = 0;
    const Extended ours = yLog2x(y, x, flags);
    const x87::Result<Extended> hardware = x87::fyl2x(y, x);
    ASSERT_LE(unitsApart(ours, hardware.value), 1u) << "y " << hexText(y) << ", x " << hexText(x) << ": ours "
                                                    << hexText(ours) << ", FYL2X " << hexText(hardware.value);
    // Flags get no tolerance, even where the values differ by one unit. EXPECT lets the loop
    // continue, while the distance check above stops the test at its first failure.
    EXPECT_EQ(flags, hardware.flags) << "y " << hexText(y) << ", x " << hexText(x);
    if (ours == hardware.value) ++exact;
  }
  // Special operands involve no approximation, so here the hardware must agree in every bit.
  for (const SpecialCase& c : yLog2xSpecials) {
    ExceptionFlags flags = 0;
    const Extended ours = yLog2x(c.y, c.x, flags);
    const x87::Result<Extended> hardware = x87::fyl2x(c.y, c.x);
    EXPECT_EQ(ours, hardware.value) << c.what;
    EXPECT_EQ(flags, hardware.flags) << c.what;
  }
  std::printf("FYL2X agrees exactly with the correctly rounded y*log2(x) on %.3f%% of %d random operands\n",
              100.0 * exact / count, count);
#endif
}

TEST(Exp2m1, WithinOneUnitOfTheX87) {
#ifndef QROOT_HAVE_X87
  GTEST_SKIP() << "no x87 unit on this machine: the hardware cross-check of F2XM1 does not apply";
#else
  std::mt19937_64 rng(88);
  constexpr int count = 1000000;
  int exact = 0;
  for (int i = 0; i < count; ++i) {
    // F2XM1 is defined only for operands from -1 to 1. With down at least 1 the field is at most
    // 0x3FFE, so |x| stays below 1.
    const int down = 1 + static_cast<int>(rng() % (i % 8 == 0 ? 100 : 10));
    const bool negative = (rng() & 1) != 0;
    const Extended x = make(negative, static_cast<std::uint16_t>(0x3FFF - down), rng() | one64);
    ExceptionFlags flags = 0;
    const Extended ours = exp2m1(x, flags);
    const x87::Result<Extended> hardware = x87::f2xm1(x);
    ASSERT_LE(unitsApart(ours, hardware.value), 1u)
        << "x " << hexText(x) << ": ours " << hexText(ours) << ", F2XM1 " << hexText(hardware.value);
    EXPECT_EQ(flags, hardware.flags) << "x " << hexText(x);
    // The count feeds only the printed percentage; no minimum share is required.
    if (ours == hardware.value) ++exact;
  }
  std::printf("F2XM1 agrees exactly with the correctly rounded 2^x - 1 on %.3f%% of %d random operands\n",
              100.0 * exact / count, count);
#endif
}

}  // namespace
}  // namespace qroot::arith
