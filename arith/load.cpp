// FLD m32 and FLD m64: a binary32 or binary64 value made Extended. Exact for
// every number; a denormal source raises denormal and is normalised, a
// signaling NaN is quieted with invalid.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

Extended load(const NarrowFormat& format, std::uint64_t bits, ExceptionFlags& flags) {
  const int fractionBits = format.precision - 1;
  const bool sign = ((bits >> format.signPosition()) & 1u) != 0;
  const auto exponent = static_cast<std::int32_t>((bits >> fractionBits) &
                                                  static_cast<std::uint64_t>(format.infinityExponent()));
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fractionBits) - 1);
  // The fraction, aligned below the integer bit of the Extended significand.
  const std::uint64_t alignedFraction = fraction << (64 - format.precision);
  if (exponent == format.infinityExponent()) {
    const Extended special =
        Extended::fromParts(sign, Extended::maxExponent, Extended::integerBit | alignedFraction);
    return fraction == 0 ? special : propagateNaN(special, flags);
  }
  if (exponent == 0) {
    if (fraction == 0) return signedZero(sign);
    flags |= flag::denormal;
    const int shift = countLeadingZeros64(alignedFraction);
    const std::int32_t biased = Extended::exponentBias - format.exponentBias() + 1 - shift;
    return Extended::fromParts(sign, static_cast<std::uint16_t>(biased), alignedFraction << shift);
  }
  const std::int32_t biased = exponent - format.exponentBias() + Extended::exponentBias;
  return Extended::fromParts(sign, static_cast<std::uint16_t>(biased),
                             Extended::integerBit | alignedFraction);
}

}  // namespace

Extended loadSingle(Single value, ExceptionFlags& flags) { return load(binary32Format, value.bits, flags); }

Extended loadBinary64(std::uint64_t bits, ExceptionFlags& flags) { return load(binary64Format, bits, flags); }

}  // namespace qroot::arith
