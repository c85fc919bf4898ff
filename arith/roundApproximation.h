// The rounding test of the correctly rounded transcendental steps: an
// approximation with a known error bound is rounded only when every value within
// the bound rounds to the same Extended; otherwise the caller must try again
// with more precision.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"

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

}  // namespace qroot::arith
