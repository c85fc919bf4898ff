// The big-integer building blocks of transcendentalReference.h, for the
// exhaustive sweep, which arranges them to reuse work across many operands.
#pragma once
#include <gmpxx.h>

#include "arith/Extended.h"

namespace qroot::reference::detail {

// A dyadic value mantissa * 2^exponent.
struct Dyadic {
  mpz_class mantissa;
  long exponent = 0;
};

// The exact value of a finite Extended.
Dyadic exactValue(Extended x);
// The value rounded to an Extended, to nearest, ties to even, with gradual
// underflow and overflow to infinity.
Extended roundDyadic(const Dyadic& value);
// numerator / denominator * 2^exponent rounded the same way; denominator > 0.
Extended roundQuotient(const mpz_class& numerator, const mpz_class& denominator, long exponent);
// The rounding of an approximation a * 2^exponent known to lie within
// error * 2^exponent of the exact value: decided when both ends round alike.
struct Decision {
  Extended value;
  bool decided;
};
Decision roundWithin(const mpz_class& a, const mpz_class& error, long exponent);

// floor(ln 2 * 2^bits), with an error below 2^10.
mpz_class ln2Fixed(long bits);
// log2(m) for m = significand / 2^63 in [1, 2), times 2^bits, with an error below 2^16.
mpz_class log2SignificandFixed(std::uint64_t significand, long bits);
// 2^x - 1 for a dyadic |x| <= 1, times 2^bits, with an error below 2^10.
mpz_class exp2m1Fixed(const Dyadic& x, long bits);

}  // namespace qroot::reference::detail
