// The wide-integer primitives against exact big-integer arithmetic (GMP), on
// edge and random operands. Built with QROOT_PORTABLE_WIDE this checks the
// portable 32-bit-digit code; otherwise the compiler's 128-bit arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "arith/primitives.h"
#include "tests/support/gmpWords.h"
#include "tests/support/hexText.h"

namespace qroot::arith {
namespace {

// A 128-bit value as a big integer, and the low 128 bits of one (of its two's
// complement, when negative).
mpz_class big(UInt128 a) {
  const std::uint64_t words[2] = {a.lo, a.hi};
  return testing::fromWords(words, 2);
}

UInt128 low128(const mpz_class& value) {
  std::uint64_t words[2];
  testing::toWords(value, words, 2);
  return UInt128{words[1], words[0]};
}

std::string text(UInt128 a) { return hexText(a.hi, 16) + ":" + hexText(a.lo, 16); }

// Words that sit on carries and digit boundaries, then random ones.
std::vector<std::uint64_t> testWords() {
  std::vector<std::uint64_t> words = {0,
                                      1,
                                      2,
                                      0xFFFFFFFF,
                                      0x100000000,
                                      0x7FFFFFFFFFFFFFFF,
                                      0x8000000000000000,
                                      0x8000000000000001,
                                      0xFFFFFFFF00000000,
                                      0xFFFFFFFFFFFFFFFE,
                                      0xFFFFFFFFFFFFFFFF};
  std::mt19937_64 random(42);
  for (int i = 0; i < 40; ++i) words.push_back(random() >> (random() % 64));
  return words;
}

TEST(Primitives, MultiplyAddSubtractAgainstBigIntegers) {
  const std::vector<std::uint64_t> words = testWords();
  for (const std::uint64_t a : words) {
    for (const std::uint64_t b : words) {
      const mpz_class product = testing::fromWord(a) * testing::fromWord(b);
      EXPECT_EQ(multiply64To128(a, b), low128(product)) << hexText(a, 16) << " * " << hexText(b, 16);

      const UInt128 x{a, b}, y{b, a};
      EXPECT_EQ(add128(x, y), low128(big(x) + big(y))) << text(x) << " + " << text(y);
      EXPECT_EQ(subtract128(x, y), low128(big(x) - big(y))) << text(x) << " - " << text(y);
      EXPECT_EQ(lessThan128(x, y), big(x) < big(y)) << text(x) << " < " << text(y);
    }
  }
}

TEST(Primitives, DivideAgainstBigIntegers) {
  const std::vector<std::uint64_t> words = testWords();
  std::mt19937_64 random(7);
  for (const std::uint64_t divisor : words) {
    if (divisor == 0) continue;
    // Numerators with hi < divisor: the largest, small ones, and random.
    std::vector<UInt128> numerators = {
        {divisor - 1, ~std::uint64_t{0}}, {0, 0}, {0, divisor}, {divisor - 1, 0}};
    for (int i = 0; i < 50; ++i) numerators.push_back(UInt128{random() % divisor, random()});
    for (const UInt128 n : numerators) {
      const mpz_class numerator = big(n), bigDivisor = testing::fromWord(divisor);
      const QuotientRemainder64 qr = divide128By64(n, divisor);
      EXPECT_EQ(qr.quotient, testing::lowWord(numerator / bigDivisor))
          << text(n) << " / " << hexText(divisor, 16);
      EXPECT_EQ(qr.remainder, testing::lowWord(numerator % bigDivisor))
          << text(n) << " % " << hexText(divisor, 16);
    }
  }
}

// A remainder of zero, below, on and above half the divisor. Only this test
// meets the exact half: the quotient of two significands never lies on a tie.
TEST(Primitives, QuotientExtraPlacesTheRemainderAgainstHalfTheDivisor) {
  constexpr std::uint64_t d = 0xC000000000000000;
  const struct {
    std::uint64_t remainder;
    std::uint64_t expected;
  } cases[] = {
      {0, 0},                           // exact
      {1, 1},                           // just above the quotient
      {d / 2 - 1, 1},                   // just below the half-unit
      {d / 2, 0x8000000000000000},      // on it
      {d / 2 + 1, 0x8000000000000001},  // just above it
      {d - 1, 0x8000000000000001},      // just below the next quotient
  };
  for (const auto& c : cases)
    EXPECT_EQ(quotientExtra(c.remainder, d), c.expected) << hexText(c.remainder, 16);
}

TEST(Primitives, ShiftsJamTheLostBits) {
  const UInt128 a{0x8000000000000001, 0x0000000000000001};
  const struct {
    std::uint32_t count;
    UInt128 expected;
  } jams[] = {
      {0, a},
      {1, {0x4000000000000000, 0x8000000000000001}},  // the lost 1 jammed into bit 0
      {64, {0, 0x8000000000000001}},
      {127, {0, 1}},
      {128, {0, 1}},
      {1000, {0, 1}},
  };
  for (const auto& j : jams) EXPECT_EQ(shiftRightJam128(a, j.count), j.expected) << "count " << j.count;
  EXPECT_EQ(shiftRightJam128(UInt128{0x8000000000000000, 0}, 64),
            (UInt128{0, 0x8000000000000000}));  // nothing lost
  EXPECT_EQ(shiftRightJam64(0x8000000000000001, 1), 0x4000000000000001u);
  EXPECT_EQ(shiftRightJam64(0x8000000000000000, 63), 1u);
  EXPECT_EQ(shiftRightJam64(0x8000000000000000, 64), 1u);
  EXPECT_EQ(shiftRightJam64(0, 200), 0u);
  EXPECT_EQ(shiftLeft128(UInt128{0, 0x8000000000000001}, 1), (UInt128{1, 2}));
  EXPECT_EQ(shiftLeft128(UInt128{0, 3}, 127), (UInt128{0x8000000000000000, 0}));
  EXPECT_EQ(shiftRight128(UInt128{3, 0}, 65), (UInt128{0, 1}));
  EXPECT_EQ(countLeadingZeros64(0), 64);
  EXPECT_EQ(countLeadingZeros64(1), 63);
  EXPECT_EQ(countLeadingZeros64(0x8000000000000000), 0);
  EXPECT_EQ(leadingBitIndex64(1), 0);
  EXPECT_EQ(leadingBitIndex64(0x2000000000000001), 61);
  EXPECT_EQ(leadingBitIndex64(0xFFFFFFFFFFFFFFFF), 63);
}

}  // namespace
}  // namespace qroot::arith
