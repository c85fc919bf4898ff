// The rounding test of the correctly rounded transcendental steps: an
// approximation with a known error bound is rounded only when every value within
// the bound rounds to the same Extended; otherwise the caller must try again
// with more precision. Both ends of the error interval must agree on every bit
// from the half-unit up; then either end, with a sticky bit, rounds correctly.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"
#include "base/contract.h"

namespace qroot::arith {
namespace detail {

// Zeroed words one more than the approximation's: a std::array for the fast
// paths' std::array, a std::vector for the slow paths' std::vector.
template <typename Words>
auto widerWords(const Words& words) {
  if constexpr (requires { std::tuple_size<Words>::value; }) {
    return std::array<std::uint64_t, std::tuple_size_v<Words> + 1>{};
  } else {
    return std::vector<std::uint64_t>(words.size() + 1, 0);
  }
}

}  // namespace detail

// The approximation is (-1)^sign * A * 2^scale, where A is the unsigned integer
// of the little-endian `words` (a std::array or a std::vector of 64-bit words);
// the exact value lies within errorUnits * 2^(scale + errorShift) of it, with
// 0 <= errorShift < 64 * words.size(), and is irrational (never a midpoint or a
// representable number). Returns the exact value rounded to 64 bits, to
// nearest, through roundPack (with its flags, precision always among them), or
// nothing when the bound straddles a rounding boundary, reaches zero, or spans
// two binades.
template <typename Words>
std::optional<Extended> roundApproximation(bool sign, const Words& words, std::int32_t scale,
                                           std::uint64_t errorUnits, std::int32_t errorShift,
                                           ExceptionFlags& flags) {
  const std::size_t count = words.size();
  QROOT_ASSERT(errorShift >= 0 && static_cast<std::size_t>(errorShift) < 64 * count);
  // The ends of the interval, lo = A - error and hi = A + error, and the error
  // itself, each one word wider than the approximation.
  auto lo = detail::widerWords(words), hi = detail::widerWords(words), error = detail::widerWords(words);
  const std::size_t first = static_cast<std::size_t>(errorShift / 64);
  const int bit = errorShift % 64;
  error[first] = errorUnits << bit;
  error[first + 1] = bit != 0 ? errorUnits >> (64 - bit) : 0;
  std::uint64_t borrow = 0, carry = 0;
  for (std::size_t i = 0; i <= count; ++i) {
    const std::uint64_t w = i < count ? words[i] : 0;
    const std::uint64_t d = w - error[i];
    lo[i] = d - borrow;
    borrow = (w < error[i] ? 1u : 0u) + (d < borrow ? 1u : 0u);
    const std::uint64_t s = w + error[i];
    hi[i] = s + carry;
    carry = (s < w ? 1u : 0u) + (hi[i] < s ? 1u : 0u);
  }
  if (borrow != 0) return std::nullopt;  // the interval reaches below zero
  // The bit lengths of lo and hi, and of the bits in which they differ.
  int length = 0, hiLength = 0, differenceLength = 0;
  for (std::size_t i = count + 1; i-- > 0;) {
    const int base = static_cast<int>(64 * i) + 64;
    if (length == 0 && lo[i] != 0) length = base - countLeadingZeros64(lo[i]);
    if (hiLength == 0 && hi[i] != 0) hiLength = base - countLeadingZeros64(hi[i]);
    if (differenceLength == 0 && (lo[i] ^ hi[i]) != 0)
      differenceLength = base - countLeadingZeros64(lo[i] ^ hi[i]);
  }
  if (length == 0 || hiLength != length) return std::nullopt;
  // The leading bit is worth 2^e; the result's unit is 2^(e - 63), or the
  // denormal unit 2^-16445 below the normal range.
  const std::int32_t e = length - 1 + scale;
  constexpr std::int32_t minNormalExponent = 1 - Extended::exponentBias;
  const std::int32_t unitExponent = e >= minNormalExponent ? e - 63 : minNormalExponent - 63;
  const int halfUnitBit = unitExponent - 1 - scale;
  // Both ends must lie in the same half-unit interval: equal from that bit up.
  if (halfUnitBit < 0 || differenceLength > halfUnitBit) return std::nullopt;
  // The 64 bits of lo from bit `from` up (from may be negative).
  const auto bitsAt = [&lo, count](int from) -> std::uint64_t {
    if (from <= -64) return 0;
    const int index = from >= 0 ? from / 64 : -1;
    const int shift = from - 64 * index;
    const std::uint64_t low = index >= 0 ? lo[static_cast<std::size_t>(index)] : 0;
    const int nextIndex = index + 1;  // 0 or more
    const auto next = static_cast<std::size_t>(nextIndex);
    const std::uint64_t high = next <= count ? lo[next] : 0;
    return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
  };
  // The exact value is irrational: something always lies below the kept bits.
  return roundPack(sign, e + Extended::exponentBias, bitsAt(length - 64), bitsAt(length - 128) | 1u, flags);
}

}  // namespace qroot::arith
