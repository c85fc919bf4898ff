// FRNDINT: the nearest integer, ties to even, keeping the sign (so -0.3 gives
// -0). Precision is raised when the value was not an integer already.
#include "arith/operands.h"
#include "arith/operations.h"

namespace qroot::arith {

Extended roundToInteger(Extended a, ExceptionFlags& flags) {
  if (isSpecial(a)) [[unlikely]] {
    return isNaNOrUnsupported(a) ? propagateNaN(a, flags) : a;  // an infinity stays
  }
  if (a.isZero()) return a;
  if (a.isDenormal()) flags |= flag::denormal;
  const std::int32_t unbiased = normalise(a).exponent - Extended::exponentBias;
  if (unbiased >= 63) return a;  // no bit lies below the units
  if (unbiased < 0) {
    // Below one: 1 when above one half, otherwise 0 (one half ties to 0).
    flags |= flag::precision;
    const bool toOne = unbiased == -1 && a.significand != Extended::integerBit;
    return toOne ? Extended::fromParts(a.sign(), Extended::exponentBias, Extended::integerBit)
                 : signedZero(a.sign());
  }
  // The lowest 63 - unbiased bits (1 to 63 of them) lie below the units.
  const std::uint64_t unit = std::uint64_t{1} << (63 - unbiased);
  const std::uint64_t fraction = a.significand & (unit - 1);
  if (fraction == 0) return a;
  flags |= flag::precision;
  const std::uint64_t half = unit >> 1;
  std::uint64_t integer = a.significand - fraction;
  if (fraction > half || (fraction == half && (a.significand & unit) != 0)) {
    integer += unit;
    if (integer == 0) {  // carried out of bit 63: the next power of two
      return Extended::fromParts(a.sign(), static_cast<std::uint16_t>(a.biasedExponent() + 1),
                                 Extended::integerBit);
    }
  }
  return Extended{integer, a.signExponent};
}

}  // namespace qroot::arith
