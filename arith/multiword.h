// Multiword unsigned fixed point for the slow paths of y*log2(x) and 2^x - 1,
// where the precision grows until the rounding is decided, and for computing
// the fast paths' tables once.
//
// A Multiword of F fraction words holds words[0..F] (little-endian): F words
// below the binary point and one above it, so its value is int(words) * 2^(-64F)
// and lies in [0, 2^64). Every operation truncates (rounds towards zero) and so
// errs by less than one unit of the last place (ulp = 2^(-64F)) unless stated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "arith/primitives.h"
#include "base/contract.h"

namespace qroot::arith::multiword {

// The full products of little-endian unsigned integers of any number of words,
// the job behind Multiword's products and the fast paths' wide products.
//
// a * m into a.size() + 1 words.
inline void multiplyByWord(std::span<const std::uint64_t> a, std::uint64_t m,
                           std::span<std::uint64_t> product) {
  QROOT_ASSERT(product.size() == a.size() + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const UInt128 p = add128(multiply64To128(a[i], m), UInt128{0, carry});
    product[i] = p.lo;
    carry = p.hi;
  }
  product[a.size()] = carry;
}

// a * b into a.size() + b.size() words.
inline void multiplyFull(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                         std::span<std::uint64_t> product) {
  QROOT_ASSERT(product.size() == a.size() + b.size());
  for (std::uint64_t& w : product) w = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const UInt128 p =
          add128(add128(multiply64To128(a[i], b[j]), UInt128{0, product[i + j]}), UInt128{0, carry});
      product[i + j] = p.lo;
      carry = p.hi;
    }
    product[i + b.size()] = carry;
  }
}

struct Multiword {
  std::vector<std::uint64_t> words;
  int fractionWords() const { return static_cast<int>(words.size()) - 1; }
};

Multiword zero(int fractionWords);
Multiword fromInteger(std::uint64_t value, int fractionWords);
// numerator / denominator for 64-bit integers, denominator non-zero, quotient < 2^64.
Multiword fromRatio(std::uint64_t numerator, std::uint64_t denominator, int fractionWords);

bool isZero(const Multiword& a);
bool lessThan(const Multiword& a, const Multiword& b);
// Exact; the sum must stay below 2^64.
Multiword add(const Multiword& a, const Multiword& b);
// Exact; requires a >= b.
Multiword subtract(const Multiword& a, const Multiword& b);
// a * b, truncated.
Multiword multiply(const Multiword& a, const Multiword& b);
// a * m exactly; the product must stay below 2^64.
Multiword multiplySmall(const Multiword& a, std::uint64_t m);
// a / d, truncated; d non-zero.
Multiword divideSmall(const Multiword& a, std::uint64_t d);
// a / b, truncated; b non-zero and a / b < 2^64.
Multiword divide(const Multiword& a, const Multiword& b);
// a * 2^-count, truncated.
Multiword shiftRight(const Multiword& a, int count);
// a * 2^count exactly; the result must stay below 2^64.
Multiword shiftLeft(const Multiword& a, int count);

// A value with a sign: (-1)^negative * magnitude.
struct Signed {
  bool negative = false;
  Multiword magnitude;
};
// Exact, with the range rule of add.
Signed add(const Signed& a, const Signed& b);

// atanh(s) / s = the sum of s^(2i) / (2i + 1), for 0 <= s <= 1/3 taken exactly
// as given. s^2 <= 1/9 gains over 3 bits a term, so fewer than 22F terms are
// summed; the i-th power carries at most 2i ulps of error, its quotient by
// 2i + 1 at most 2, so the error stays below 48F ulps.
Multiword atanhOverArgument(const Multiword& s);
// ln 2 = (2/3) * atanh(1/3) / (1/3), with an error below 64F ulps (1/3 itself
// is 1 ulp short, which moves the sum by less than 1 ulp).
Multiword ln2(int fractionWords);
// 1 / ln 2: the quotient errs by 1 ulp, and the error of ln 2 grows by
// 1/ln(2)^2 < 2.1, so the error stays below 160F ulps.
Multiword inverseLn2(int fractionWords);

}  // namespace qroot::arith::multiword
