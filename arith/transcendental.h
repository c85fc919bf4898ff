// The two paths of the correctly rounded steps y*log2(x) and 2^x - 1, for the
// tests that check each path on its own. yLog2x and exp2m1 (operations.h) try
// the fast path and fall back on the slow one.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"

namespace qroot::arith {

// An approximation (-1)^negative * int(words) * 2^scale of an irrational value,
// which lies within errorUnits * 2^(scale + errorShift) of it.
struct Approximation {
  bool negative = false;
  std::vector<std::uint64_t> words;  // little-endian
  std::int32_t scale = 0;
  std::uint64_t errorUnits = 0;
  std::int32_t errorShift = 0;
};

// log2(x) for a finite x > 0 that is not a power of two, with `fractionWords`
// 64-bit words of precision.
Approximation log2Slow(Extended x, int fractionWords);
// 2^x - 1 for a finite x with 0 < |x| < 1.
Approximation exp2m1Slow(Extended x, int fractionWords);

// The fast paths' approximations, before the rounding test.
// log2(x) for a finite x > 0: (-1)^negative * int(words) * 2^-127, within
// log2FastErrorUnits * 2^-127 of the exact value.
struct Log2Fast {
  bool negative;
  std::array<std::uint64_t, 3> words;
};
Log2Fast log2Fast(Extended x);
inline constexpr std::uint64_t log2FastErrorUnits = std::uint64_t{1} << 20;
// 2^x - 1 for a finite x with 0 < |x| < 1: (-1)^negative * int(words) * 2^scale,
// within errorUnits * 2^(scale + errorShift); only the first two words are
// used unless `floating` (the form for |x| < 1/256).
struct Exp2m1Fast {
  bool negative;
  bool floating;
  std::array<std::uint64_t, 4> words;
  std::int32_t scale;
  std::uint64_t errorUnits;
  std::int32_t errorShift;
};
Exp2m1Fast exp2m1FastApproximation(Extended x);

// y * log2(x) for finite non-zero y and finite x > 0 that is not a power of
// two: the fast path (nothing when it cannot decide the rounding) and the slow
// path (which always decides).
std::optional<Extended> yLog2xFast(Extended y, Extended x, ExceptionFlags& flags);
Extended yLog2xSlow(Extended y, Extended x, ExceptionFlags& flags);
// 2^x - 1 for finite x with 0 < |x| < 1.
std::optional<Extended> exp2m1Fast(Extended x, ExceptionFlags& flags);
Extended exp2m1Slow(Extended x, ExceptionFlags& flags);

}  // namespace qroot::arith
