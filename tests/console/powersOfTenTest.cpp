// The number reader's powers of ten: every entry recomputed with big integers as
// the exact power rounded to the nearest Extended, ties to even.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/powersOfTen.h"

namespace qroot::console {
namespace {

class BigInteger {
 public:
  BigInteger() { mpz_init(value_); }
  BigInteger(const BigInteger&) = delete;
  BigInteger& operator=(const BigInteger&) = delete;
  ~BigInteger() { mpz_clear(value_); }
  mpz_ptr get() { return value_; }

 private:
  mpz_t value_;
};

std::string hex(Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llX/%04X", static_cast<unsigned long long>(x.significand),
                static_cast<unsigned>(x.signExponent));
  return text;
}

// 10^k (k > 0) or 10^-k (k < 0) rounded to 64 significant bits, to nearest,
// ties to even: the quotient of 10^k * 2^s or 2^s / 10^-k for the s that gives
// a 64-bit quotient, rounded on the exact remainder.
Extended nearestPowerOfTen(int k) {
  BigInteger power, numerator, denominator, quotient, remainder;
  mpz_ui_pow_ui(power.get(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  const long bits = static_cast<long>(mpz_sizeinbase(power.get(), 2));
  // 2^(bits-1) <= 10^|k| < 2^bits; s makes the quotient lie in [2^63, 2^64).
  const long s = k > 0 ? 64 - bits : 63 + bits;
  if (k > 0) {
    mpz_set(numerator.get(), power.get());
    mpz_set_ui(denominator.get(), 1);
    if (s >= 0) {
      mpz_mul_2exp(numerator.get(), numerator.get(), static_cast<mp_bitcnt_t>(s));
    } else {
      mpz_mul_2exp(denominator.get(), denominator.get(), static_cast<mp_bitcnt_t>(-s));
    }
  } else {
    mpz_set_ui(numerator.get(), 1);
    mpz_mul_2exp(numerator.get(), numerator.get(), static_cast<mp_bitcnt_t>(s));
    mpz_set(denominator.get(), power.get());
  }
  mpz_tdiv_qr(quotient.get(), remainder.get(), numerator.get(), denominator.get());
  EXPECT_EQ(mpz_sizeinbase(quotient.get(), 2), 64u) << "k = " << k;
  mpz_mul_2exp(remainder.get(), remainder.get(), 1);
  const int half = mpz_cmp(remainder.get(), denominator.get());
  if (half > 0 || (half == 0 && mpz_odd_p(quotient.get()))) mpz_add_ui(quotient.get(), quotient.get(), 1);
  long exponent = 16383 + 63 - s;
  if (mpz_sizeinbase(quotient.get(), 2) > 64) {
    mpz_tdiv_q_2exp(quotient.get(), quotient.get(), 1);
    ++exponent;
  }
  BigInteger low;
  mpz_tdiv_r_2exp(low.get(), quotient.get(), 32);
  mpz_tdiv_q_2exp(quotient.get(), quotient.get(), 32);
  const std::uint64_t significand = (std::uint64_t{mpz_get_ui(quotient.get())} << 32) | mpz_get_ui(low.get());
  return Extended::fromParts(false, static_cast<std::uint16_t>(exponent), significand);
}

TEST(PowersOfTen, EveryEntryIsTheNearestExtended) {
  for (const bool negative : {false, true}) {
    const PowerOfTenSteps& steps = negative ? powersOfTen.negative : powersOfTen.positive;
    const int sign = negative ? -1 : 1;
    for (int d = 1; d <= 7; ++d) {
      EXPECT_EQ(hex(steps.units[d - 1]), hex(nearestPowerOfTen(sign * d))) << "10^" << sign * d;
      EXPECT_EQ(hex(steps.eights[d - 1]), hex(nearestPowerOfTen(sign * 8 * d))) << "10^" << sign * 8 * d;
    }
    for (int d = 1; d <= 5; ++d) {
      EXPECT_EQ(hex(steps.sixtyFours[d - 1]), hex(nearestPowerOfTen(sign * 64 * d)))
          << "10^" << sign * 64 * d;
    }
  }
}

TEST(PowersOfTen, CheckValues) {
  EXPECT_EQ(hex(powersOfTen.negative.units[0]), "CCCCCCCCCCCCCCCD/3FFB");       // 10^-1
  EXPECT_EQ(hex(powersOfTen.positive.eights[3]), "9DC5ADA82B70B59E/4069");      // 10^32
  EXPECT_EQ(hex(powersOfTen.negative.sixtyFours[4]), "FD00B897478238D1/3BD7");  // 10^-320
}

}  // namespace
}  // namespace qroot::console
