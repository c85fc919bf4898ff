// Slow references for y*log2(x), 2^x - 1 and the power operator's chain of
// steps: big-integer fixed point (GMP) with a few hundred bits, and exact
// rational arithmetic for the basic steps. Written for the tests; the program's
// own methods (tables, polynomials, multiword series) are not used.
#pragma once
#include <cstdint>

#include "arith/Extended.h"

namespace qroot::reference {

// A correctly rounded result, or decided = false when the precision used could
// not decide the rounding (the caller reports it; it never guesses).
struct Rounded {
  Extended value;
  bool decided = true;
};

// y * log2(x) rounded once to 64 bits, to nearest, ties to even, for finite
// non-zero y and finite x > 0 (normal or denormal). Exact when x is a power of two.
Rounded yLog2xReference(Extended y, Extended x, int precisionBits = 256);

// 2^x - 1 rounded once, for finite x with |x| <= 1 (exact at 0, 1 and -1).
Rounded exp2m1Reference(Extended x, int precisionBits = 256);

// The power operator's steps on finite base and exponent whose t = y log2|x|
// stays below 32767.5 in magnitude, each step rounded as the steps say:
// t = yLog2xReference, n = t to the nearest integer (ties to even), f = t - n,
// g = exp2m1Reference(|f|), r = round(1 + g), r = round(1 / r) when f < 0, and
// r * 2^n rounded once (exact inside the range). `negate` asks for the sign of
// a negative base with an odd exponent. The steps' intermediate values are
// returned for tests that look at them.
struct PowerSteps {
  Extended t, n, f, g, r, result;
  bool decided = true;
  bool tooLarge = false;  // |t| >= 32767.5: none of the later steps ran
};
PowerSteps powerReference(Extended base, Extended exponent);

}  // namespace qroot::reference
