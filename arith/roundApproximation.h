// The rounding test of the correctly rounded transcendental steps: an
// approximation with a known error bound is rounded only when every value within
// the bound rounds to the same Extended; otherwise the caller must try again
// with more precision.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {

// The approximation is (-1)^sign * A * 2^scale, where A is the unsigned integer
// of `count` little-endian words at `words`; the exact value lies within
// errorUnits * 2^(scale + errorShift) of it and is irrational (never a midpoint
// or a representable number). Returns the exact value rounded to 64 bits, to
// nearest, through roundPack (with its flags, precision always among them), or
// nothing when the bound straddles a rounding boundary, reaches zero, or spans
// two binades.
std::optional<Extended> roundApproximation(bool sign, const std::uint64_t* words, std::size_t count,
                                           std::int32_t scale, std::uint64_t errorUnits,
                                           std::int32_t errorShift, ExceptionFlags& flags);

// The same for the fast paths' few words, kept in registers: N words, and
// 0 <= errorShift < 64 * N.
template <std::size_t N>
std::optional<Extended> roundApproximation(bool sign, const std::array<std::uint64_t, N>& words,
                                           std::int32_t scale, std::uint64_t errorUnits,
                                           std::int32_t errorShift, ExceptionFlags& flags) {
  // lo and hi, one word wider than the approximation.
  std::array<std::uint64_t, N + 1> lo{}, hi{};
  const std::size_t first = static_cast<std::size_t>(errorShift / 64);
  const int bit = errorShift % 64;
  std::array<std::uint64_t, N + 1> error{};
  error[first] = errorUnits << bit;
  error[first + 1] = bit != 0 ? errorUnits >> (64 - bit) : 0;
  std::uint64_t borrow = 0, carry = 0;
  for (std::size_t i = 0; i <= N; ++i) {
    const std::uint64_t w = i < N ? words[i] : 0;
    const std::uint64_t d = w - error[i];
    lo[i] = d - borrow;
    borrow = (w < error[i] ? 1u : 0u) + (d < borrow ? 1u : 0u);
    const std::uint64_t s = w + error[i];
    hi[i] = s + carry;
    carry = (s < w ? 1u : 0u) + (hi[i] < s ? 1u : 0u);
  }
  if (borrow != 0) return std::nullopt;
  int length = 0, hiLength = 0, differenceLength = 0;
  for (std::size_t i = N + 1; i-- > 0;) {
    const int base = static_cast<int>(64 * i) + 64;
    if (length == 0 && lo[i] != 0) length = base - countLeadingZeros64(lo[i]);
    if (hiLength == 0 && hi[i] != 0) hiLength = base - countLeadingZeros64(hi[i]);
    if (differenceLength == 0 && (lo[i] ^ hi[i]) != 0)
      differenceLength = base - countLeadingZeros64(lo[i] ^ hi[i]);
  }
  if (length == 0 || hiLength != length) return std::nullopt;
  const std::int32_t e = length - 1 + scale;
  constexpr std::int32_t minNormalExponent = 1 - Extended::exponentBias;
  const std::int32_t unitExponent = e >= minNormalExponent ? e - 63 : minNormalExponent - 63;
  const int halfUnitBit = unitExponent - 1 - scale;
  if (halfUnitBit < 0 || differenceLength > halfUnitBit) return std::nullopt;
  // The 128 bits of lo from its leading bit down.
  const auto bitsAt = [&lo](int from) -> std::uint64_t {
    if (from <= -64) return 0;
    const int index = from >= 0 ? from / 64 : -1;
    const int shift = from - 64 * index;
    const std::uint64_t low = index >= 0 ? lo[static_cast<std::size_t>(index)] : 0;
    const std::uint64_t high =
        static_cast<std::size_t>(index) + 1 <= N ? lo[static_cast<std::size_t>(index) + 1] : 0;
    return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
  };
  return roundPack(sign, e + Extended::exponentBias, bitsAt(length - 64), bitsAt(length - 128) | 1u, flags);
}

}  // namespace qroot::arith
