// Exact numbers for the table generators: powers of two and ten as rationals,
// the binary exponent of a rational, and the 64-bit words of a big integer.
#pragma once
#include <gmpxx.h>

#include <cstdint>

namespace qroot::generators {

// 2^exponent, for any integer exponent.
inline mpq_class powerOfTwo(long exponent) {
  const mpq_class one = 1;
  return exponent >= 0 ? mpq_class(one << static_cast<mp_bitcnt_t>(exponent))
                       : mpq_class(one >> static_cast<mp_bitcnt_t>(-exponent));
}

// 10^exponent, for any integer exponent.
inline mpq_class powerOfTen(long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  return exponent >= 0 ? mpq_class(power) : mpq_class(1, power);
}

// The e with 2^e <= value < 2^(e + 1), for a positive value.
inline long floorLog2(const mpq_class& value) {
  long e = 0;
  while (powerOfTwo(e) > value) --e;
  while (powerOfTwo(e + 1) <= value) ++e;
  return e;
}

// Bits 64 * index to 64 * index + 63 of a non-negative integer.
inline std::uint64_t word(const mpz_class& value, unsigned index) {
  const mpz_class shifted = value >> (mp_bitcnt_t{64} * index);
  const mpz_class low = shifted & 0xFFFFFFFFu;
  const mpz_class high = (shifted >> 32) & 0xFFFFFFFFu;
  return std::uint64_t{high.get_ui()} << 32 | low.get_ui();
}

}  // namespace qroot::generators
