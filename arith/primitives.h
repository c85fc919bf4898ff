// Wide-integer primitives for the Extended arithmetic: 128-bit values built from
// two 64-bit words, with the compiler's __int128 where it has one and portable
// code elsewhere (QROOT_PORTABLE_WIDE forces the portable code, for testing it).
//
// Vocabulary, as in the rest of arith/:
//   jam:  shifting right while ORing every bit shifted out into the lowest bit,
//         so that "something non-zero was lost" survives for rounding.
#pragma once
#include <cstdint>

#include "base/contract.h"

#if defined(__SIZEOF_INT128__) && !defined(QROOT_PORTABLE_WIDE)
#define QROOT_HAVE_INT128 1
#endif

namespace qroot::arith {

struct UInt128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  friend constexpr bool operator==(UInt128, UInt128) = default;
};

#ifdef QROOT_HAVE_INT128
__extension__ typedef unsigned __int128 NativeUInt128;
constexpr NativeUInt128 toNative(UInt128 a) { return (static_cast<NativeUInt128>(a.hi) << 64) | a.lo; }
constexpr UInt128 fromNative(NativeUInt128 a) {
  return UInt128{static_cast<std::uint64_t>(a >> 64), static_cast<std::uint64_t>(a)};
}
#endif

// Number of leading zero bits of a; 64 for a = 0.
constexpr int countLeadingZeros64(std::uint64_t a) {
  if (a == 0) return 64;
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_clzll(a);
#else
  int n = 0;
  while ((a & 0x8000000000000000u) == 0) {
    a <<= 1;
    ++n;
  }
  return n;
#endif
}

// The index of the leading one bit of a non-zero a: 63 less its leading zeros.
inline int leadingBitIndex64(std::uint64_t a) {
  QROOT_ASSERT(a != 0);
#if defined(__GNUC__) || defined(__clang__)
  return 63 ^ __builtin_clzll(a);
#else
  return 63 - countLeadingZeros64(a);
#endif
}

// The full 128-bit product of two 64-bit words.
constexpr UInt128 multiply64To128(std::uint64_t a, std::uint64_t b) {
#ifdef QROOT_HAVE_INT128
  return fromNative(static_cast<NativeUInt128>(a) * b);
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return UInt128{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

constexpr UInt128 add128(UInt128 a, UInt128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return UInt128{a.hi + b.hi + (lo < a.lo ? 1u : 0u), lo};
}

constexpr UInt128 subtract128(UInt128 a, UInt128 b) {
  return UInt128{a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
}

// a < b, its parts joined as one expression rather than by short-circuiting:
// the words are data, on which a branch would be a guess.
constexpr bool lessThan128(UInt128 a, UInt128 b) { return (a.hi < b.hi) | ((a.hi == b.hi) & (a.lo < b.lo)); }

// a shifted left by count, 0 <= count < 128.
constexpr UInt128 shiftLeft128(UInt128 a, int count) {
  QROOT_ASSERT(count >= 0 && count < 128);
  if (count == 0) return a;
  if (count >= 64) return UInt128{a.lo << (count - 64), 0};
  return UInt128{(a.hi << count) | (a.lo >> (64 - count)), a.lo << count};
}

// a shifted right by count, 0 <= count < 128, without jamming.
constexpr UInt128 shiftRight128(UInt128 a, int count) {
  QROOT_ASSERT(count >= 0 && count < 128);
  if (count == 0) return a;
  if (count >= 64) return UInt128{0, a.hi >> (count - 64)};
  return UInt128{a.hi >> count, (a.lo >> count) | (a.hi << (64 - count))};
}

// a shifted right by count (any count >= 0), jamming the lost bits into bit 0.
constexpr UInt128 shiftRightJam128(UInt128 a, std::uint32_t count) {
  if (count == 0) return a;
  if (count >= 128) return UInt128{0, (a.hi | a.lo) != 0 ? 1u : 0u};
  const UInt128 kept = shiftRight128(a, static_cast<int>(count));
  const UInt128 back = shiftLeft128(kept, static_cast<int>(count));
  return UInt128{kept.hi, kept.lo | (back == a ? 0u : 1u)};
}

// a shifted right by count (any count >= 0), jamming the lost bits into bit 0.
constexpr std::uint64_t shiftRightJam64(std::uint64_t a, std::uint32_t count) {
  if (count == 0) return a;
  if (count >= 64) return a != 0 ? 1u : 0u;
  return (a >> count) | ((a << (64 - count)) != 0 ? 1u : 0u);
}

struct QuotientRemainder64 {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (numerator.hi:numerator.lo) / divisor, for numerator.hi < divisor, so that the
// quotient fits 64 bits. divisor must be non-zero.
constexpr QuotientRemainder64 divide128By64(UInt128 numerator, std::uint64_t divisor) {
  QROOT_ASSERT(numerator.hi < divisor);  // so also divisor != 0
#ifdef QROOT_HAVE_INT128
  const NativeUInt128 n = toNative(numerator);
  return {static_cast<std::uint64_t>(n / divisor), static_cast<std::uint64_t>(n % divisor)};
#else
  // Two-by-one division in base 2^32, after normalising the divisor.
  const int s = countLeadingZeros64(divisor);
  const std::uint64_t d = divisor << s;
  std::uint64_t hi = s == 0 ? numerator.hi : (numerator.hi << s) | (numerator.lo >> (64 - s));
  const std::uint64_t lo = numerator.lo << s;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  std::uint64_t quotient = 0;
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t next = half == 0 ? lo >> 32 : lo & 0xFFFFFFFFu;
    std::uint64_t q = hi / d1;
    std::uint64_t r = hi - q * d1;
    while (q > 0xFFFFFFFFu || q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
      if (r > 0xFFFFFFFFu) break;
    }
    hi = ((hi << 32) | next) - q * d;
    quotient = (quotient << 32) | q;
  }
  return {quotient, hi >> s};
#endif
}

// The bits below a quotient's last place as roundPack takes them (bit 63 the
// half-unit, any other bit something above it), from the remainder of its
// division, remainder < divisor: a remainder of at least half the divisor sets
// bit 63, one that is neither zero nor exactly half sets bit 0.
constexpr std::uint64_t quotientExtra(std::uint64_t remainder, std::uint64_t divisor) {
  QROOT_ASSERT(remainder < divisor);
  const std::uint64_t complement = divisor - remainder;
  const std::uint64_t inexact = remainder != 0 ? 1u : 0u;
  return (static_cast<std::uint64_t>(remainder >= complement) & inexact) << 63 |
         (static_cast<std::uint64_t>(remainder != complement) & inexact);
}

}  // namespace qroot::arith
