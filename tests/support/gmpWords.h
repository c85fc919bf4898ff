// 64-bit words into and out of GMP integers, the same on every word size.
// GMP's unsigned long, which its _ui functions take and give, holds only 32
// bits on 32-bit machines, so the tests never pass a 64-bit word through it.
#pragma once
#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qroot::testing {

// The integer whose words, least significant first, are words[0..count).
inline mpz_class fromWords(const std::uint64_t* words, std::size_t count) {
  mpz_class value;
  mpz_import(value.get_mpz_t(), count, -1, sizeof(std::uint64_t), 0, 0, words);
  return value;
}

inline mpz_class fromWord(std::uint64_t word) { return fromWords(&word, 1); }

// The low 64 * count bits of value (of its two's complement, when negative)
// into words[0..count), least significant first.
inline void toWords(const mpz_class& value, std::uint64_t* words, std::size_t count) {
  mpz_class low;
  mpz_fdiv_r_2exp(low.get_mpz_t(), value.get_mpz_t(), static_cast<mp_bitcnt_t>(64 * count));
  std::fill(words, words + count, std::uint64_t{0});
  mpz_export(words, nullptr, -1, sizeof(std::uint64_t), 0, 0, low.get_mpz_t());
}

inline std::uint64_t lowWord(const mpz_class& value) {
  std::uint64_t word = 0;
  toWords(value, &word, 1);
  return word;
}

}  // namespace qroot::testing
