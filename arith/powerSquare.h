// The power operator's steps 2 to 7 for a square, x^2, where the exact square
// of x gives 2^|f| - 1 without the series of 2^x - 1.
#pragma once
#include <optional>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"

namespace qroot::arith {

// Whether the path for a square takes base x and exponent y: y = 2, x normal
// with at most 24 significant bits (every Single), not a power of two, and
// with an exponent of at most 4096 in magnitude (so that t, n and the result
// stay far inside the range).
bool squarePathTakes(Extended x, Extended y);

// x^2 = 2^(2 log2 x) by the steps of the power operator, for a positive x that
// squarePathTakes: the same value and flags as the general steps, or nothing
// when one of its rounding tests cannot decide (the general steps decide).
std::optional<Extended> powerOfSquare(Extended x, ExceptionFlags& flags);

}  // namespace qroot::arith
