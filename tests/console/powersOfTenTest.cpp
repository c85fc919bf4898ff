// The number reader's powers of ten: every entry recomputed with big integers as
// the exact power rounded to the nearest Extended, ties to even.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/powersOfTen.h"
#include "tests/support/gmpWords.h"
#include "tests/support/hexText.h"

namespace qroot::console {
namespace {

using arith::hexText;

// 10^k (k > 0) or 10^-k (k < 0) rounded to 64 significant bits, to nearest,
// ties to even: the quotient of 10^k * 2^s or 2^s / 10^-k for the s that gives
// a 64-bit quotient, rounded on the exact remainder.
Extended nearestPowerOfTen(int k) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  const long bits = static_cast<long>(mpz_sizeinbase(power.get_mpz_t(), 2));
  // 2^(bits-1) <= 10^|k| < 2^bits; s makes the quotient lie in [2^63, 2^64).
  const long s = k > 0 ? 64 - bits : 63 + bits;
  mpz_class numerator, denominator;
  if (k > 0) {
    numerator = power;
    denominator = 1;
    if (s >= 0) {
      numerator <<= static_cast<mp_bitcnt_t>(s);
    } else {
      denominator <<= static_cast<mp_bitcnt_t>(-s);
    }
  } else {
    numerator = mpz_class(1) << static_cast<mp_bitcnt_t>(s);
    denominator = power;
  }
  mpz_class quotient = numerator / denominator;
  const mpz_class remainder = numerator % denominator;
  EXPECT_EQ(mpz_sizeinbase(quotient.get_mpz_t(), 2), 64u) << "k = " << k;
  const int half = cmp(remainder << 1, denominator);
  if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()))) ++quotient;
  long exponent = 16383 + 63 - s;
  if (mpz_sizeinbase(quotient.get_mpz_t(), 2) > 64) {
    quotient >>= 1;
    ++exponent;
  }
  return Extended::fromParts(false, static_cast<std::uint16_t>(exponent), testing::lowWord(quotient));
}

TEST(PowersOfTen, EveryEntryIsTheNearestExtended) {
  for (const bool negative : {false, true}) {
    const PowerOfTenSteps& steps = negative ? powersOfTen.negative : powersOfTen.positive;
    const int sign = negative ? -1 : 1;
    for (int d = 1; d <= 7; ++d) {
      EXPECT_EQ(hexText(steps.units[d - 1]), hexText(nearestPowerOfTen(sign * d))) << "10^" << sign * d;
      EXPECT_EQ(hexText(steps.eights[d - 1]), hexText(nearestPowerOfTen(sign * 8 * d)))
          << "10^" << sign * 8 * d;
    }
    for (int d = 1; d <= 5; ++d) {
      EXPECT_EQ(hexText(steps.sixtyFours[d - 1]), hexText(nearestPowerOfTen(sign * 64 * d)))
          << "10^" << sign * 64 * d;
    }
  }
}

TEST(PowersOfTen, CheckValues) {
  EXPECT_EQ(hexText(powersOfTen.negative.units[0]), "3FFB:CCCCCCCCCCCCCCCD");       // 10^-1
  EXPECT_EQ(hexText(powersOfTen.positive.eights[3]), "4069:9DC5ADA82B70B59E");      // 10^32
  EXPECT_EQ(hexText(powersOfTen.negative.sixtyFours[4]), "3BD7:FD00B897478238D1");  // 10^-320
}

}  // namespace
}  // namespace qroot::console
