// Multiword fixed point: schoolbook operations on little-endian 64-bit words.
#include "arith/multiword.h"

#include <cstddef>

#include "arith/primitives.h"
#include "base/contract.h"

namespace qroot::arith::multiword {
namespace {

std::size_t size(const Multiword& a) { return a.words.size(); }

}  // namespace

Multiword zero(int fractionWords) {
  return Multiword{std::vector<std::uint64_t>(static_cast<std::size_t>(fractionWords) + 1, 0)};
}

Multiword fromInteger(std::uint64_t value, int fractionWords) {
  Multiword a = zero(fractionWords);
  a.words.back() = value;
  return a;
}

// Long division in base 2^64, from the integer word down. The remainder stays below the
// denominator, so each quotient fits one word. 1/3 with one fraction word gives an integer word of
// 0 and a fraction word of 0x5555555555555555.
Multiword fromRatio(std::uint64_t numerator, std::uint64_t denominator, int fractionWords) {
  QROOT_ASSERT(denominator != 0);
  Multiword a = zero(fractionWords);
  std::uint64_t remainder = numerator % denominator;
  a.words.back() = numerator / denominator;
  for (std::size_t i = size(a) - 1; i-- > 0;) {
    const QuotientRemainder64 qr = divide128By64(UInt128{remainder, 0}, denominator);
    a.words[i] = qr.quotient;
    remainder = qr.remainder;
  }
  return a;
}

bool isZero(const Multiword& a) {
  for (const std::uint64_t w : a.words)
    if (w != 0) return false;
  return true;
}

// The highest differing word decides, so both operands need the same number of words.
bool lessThan(const Multiword& a, const Multiword& b) {
  QROOT_ASSERT(size(a) == size(b));
  for (std::size_t i = size(a); i-- > 0;)
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i];
  return false;
}

Multiword add(const Multiword& a, const Multiword& b) {
  QROOT_ASSERT(size(a) == size(b));
  Multiword r = a;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size(r); ++i) {
    const std::uint64_t s = a.words[i] + b.words[i];
    const std::uint64_t c1 = s < a.words[i] ? 1u : 0u;
    r.words[i] = s + carry;
    // The two carries cannot both occur: if the first sum wrapped, s is at most 2^64 - 2 and
    // adding 1 cannot wrap again. The carry therefore stays 0 or 1.
    carry = c1 + (r.words[i] < s ? 1u : 0u);
  }
  QROOT_ASSERT(carry == 0);  // the sum stays below 2^64
  return r;
}

Multiword subtract(const Multiword& a, const Multiword& b) {
  QROOT_ASSERT(size(a) == size(b));
  Multiword r = a;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < size(r); ++i) {
    const std::uint64_t d = a.words[i] - b.words[i];
    const std::uint64_t b1 = a.words[i] < b.words[i] ? 1u : 0u;
    r.words[i] = d - borrow;
    // When the first subtraction wraps, d is at least 1, so taking off the old borrow cannot wrap
    // too.
    borrow = b1 + (d < borrow ? 1u : 0u);
  }
  QROOT_ASSERT(borrow == 0);  // a >= b
  return r;
}

Multiword multiply(const Multiword& a, const Multiword& b) {
  // The full product has 2F + 2 words and 2F fraction words; keep words F..2F.
  QROOT_ASSERT(size(a) == size(b));
  const std::size_t n = size(a), f = n - 1;
  std::vector<std::uint64_t> full(2 * n);
  multiplyFull(a.words, b.words, full);
  Multiword r = zero(static_cast<int>(f));
  for (std::size_t i = 0; i < n; ++i) r.words[i] = full[i + f];
  return r;
}

Multiword multiplySmall(const Multiword& a, std::uint64_t m) {
  std::vector<std::uint64_t> product(size(a) + 1);
  multiplyByWord(a.words, m, product);
  QROOT_ASSERT(product.back() == 0);  // the product stays below 2^64
  product.pop_back();
  return Multiword{product};
}

Multiword divideSmall(const Multiword& a, std::uint64_t d) {
  QROOT_ASSERT(d != 0);
  Multiword r = a;
  std::uint64_t remainder = 0;
  // Working from the top word down keeps the remainder below d, so each quotient fits 64 bits; the
  // last remainder is the truncated part.
  for (std::size_t i = size(r); i-- > 0;) {
    const QuotientRemainder64 qr = divide128By64(UInt128{remainder, a.words[i]}, d);
    r.words[i] = qr.quotient;
    remainder = qr.remainder;
  }
  return r;
}

// A count of 64 times the word count or more skips the loop and gives zero. A count of 68 splits
// into one word and 4 bits: result word 0 is words[1] >> 4 joined with the low 4 bits of words[2].
Multiword shiftRight(const Multiword& a, int count) {
  QROOT_ASSERT(count >= 0);
  Multiword r = zero(a.fractionWords());
  const std::size_t wordShift = static_cast<std::size_t>(count / 64);
  const int bitShift = count % 64;
  for (std::size_t i = 0; i + wordShift < size(a); ++i) {
    const std::size_t j = i + wordShift;
    std::uint64_t w = a.words[j] >> bitShift;
    // The test for bitShift is needed because shifting a 64-bit word by 64 is undefined.
    if (bitShift != 0 && j + 1 < size(a)) w |= a.words[j + 1] << (64 - bitShift);
    r.words[i] = w;
  }
  return r;
}

// Shifting back can never give more than a, so the closing check needs only lessThan to detect
// lost bits.
Multiword shiftLeft(const Multiword& a, int count) {
  QROOT_ASSERT(count >= 0);
  Multiword r = zero(a.fractionWords());
  const std::size_t wordShift = static_cast<std::size_t>(count / 64);
  const int bitShift = count % 64;
  for (std::size_t i = wordShift; i < size(a); ++i) {
    const std::size_t j = i - wordShift;
    std::uint64_t w = a.words[j] << bitShift;
    if (bitShift != 0 && j > 0) w |= a.words[j - 1] >> (64 - bitShift);
    r.words[i] = w;
  }
  // Nothing was shifted out of the top: shifting back gives a again.
  QROOT_ASSERT(count < 64 * static_cast<int>(size(a)) ? !lessThan(shiftRight(r, count), a) : isZero(a));
  return r;
}

// For 1 / 2 with F = 1, the dividend is 2^128 and the divisor 2^65. The dividend's single one
// enters the remainder at bit 128 and has doubled to 2^65 by bit 63, so only that quotient bit is
// set: 2^63 in the fraction word, which is 0.5.
Multiword divide(const Multiword& a, const Multiword& b) {
  // Restoring division, one quotient bit at a time, on the integers behind the
  // fixed point: q = floor(int(a) * 2^(64F) / int(b)).
  QROOT_ASSERT(size(a) == size(b) && !isZero(b));
  const std::size_t n = size(a), f = n - 1;
  const std::size_t bits = 64 * (n + f);
  Multiword remainder = zero(static_cast<int>(n));  // one spare word against overflow
  Multiword divisor = zero(static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) divisor.words[i] = b.words[i];
  Multiword q = zero(static_cast<int>(f));
  for (std::size_t bit = bits; bit-- > 0;) {
    // The remainder is below the divisor before each step, so after doubling and taking in a bit,
    // one subtraction is enough to bring it back below.
    remainder = shiftLeft(remainder, 1);
    // The dividend's bit `bit` of int(a) * 2^(64F).
    if (bit >= 64 * f) {
      // Only bits from 64F up come from a; the lower ones are the zeros of the scaling by 2^(64F).
      const std::size_t k = bit - 64 * f;
      remainder.words[0] |= (a.words[k / 64] >> (k % 64)) & 1u;
    }
    if (!lessThan(remainder, divisor)) {
      remainder = subtract(remainder, divisor);
      QROOT_ASSERT(bit < 64 * n);  // the quotient stays below 2^64
      q.words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }
  return q;
}

// Opposite signs subtract the smaller magnitude from the larger, which meets subtract's
// precondition. Equal magnitudes of opposite sign give zero with a's sign, so a zero can be marked
// negative.
Signed add(const Signed& a, const Signed& b) {
  if (a.negative == b.negative) return Signed{a.negative, add(a.magnitude, b.magnitude)};
  if (lessThan(a.magnitude, b.magnitude)) return Signed{b.negative, subtract(b.magnitude, a.magnitude)};
  return Signed{a.negative, subtract(a.magnitude, b.magnitude)};
}

// The sum starts with the term for i = 0, which is 1. Since square is below 1 and multiply
// truncates, power shrinks at every step until it reaches zero and ends the loop. For s = 1/3 the
// sum begins 1 + (1/9)/3 + (1/81)/5, about 1.0395.
Multiword atanhOverArgument(const Multiword& s) {
  const Multiword square = multiply(s, s);
  Multiword power = fromInteger(1, s.fractionWords());
  Multiword sum = power;
  for (std::uint64_t i = 1;; ++i) {
    power = multiply(power, square);
    if (isZero(power)) break;
    sum = add(sum, divideSmall(power, 2 * i + 1));
  }
  return sum;
}

Multiword ln2(int fractionWords) {
  const Multiword third = fromRatio(1, 3, fractionWords);
  return divideSmall(multiplySmall(atanhOverArgument(third), 2), 3);
}

Multiword inverseLn2(int fractionWords) { return divide(fromInteger(1, fractionWords), ln2(fractionWords)); }

}  // namespace qroot::arith::multiword
