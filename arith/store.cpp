// FST m32 and FST m64: an Extended value rounded to binary32 or binary64.
// A NaN keeps its sign and the leading bits of its significand and is quieted
// (invalid if it was signaling); an unsupported encoding is invalid and stores
// the indefinite NaN. Denormal sources raise no denormal flag, as on the x87.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

std::uint64_t store(const NarrowFormat& format, Extended value, ExceptionFlags& flags) {
  const int fractionBits = format.precision - 1;
  const std::uint64_t signBit = value.sign() ? std::uint64_t{1} << format.signPosition() : 0;
  const std::uint64_t infinityBits = static_cast<std::uint64_t>(format.infinityExponent()) << fractionBits;
  if (isSpecial(value)) {
    if (value.isInfinity()) return signBit | infinityBits;
    const Extended nan = propagateNaN(value, flags);
    const std::uint64_t fraction = (nan.significand & ~Extended::integerBit) >> (64 - format.precision);
    return (nan.sign() ? std::uint64_t{1} << format.signPosition() : 0) | infinityBits | fraction;
  }
  if (value.isZero()) return signBit;
  const Normalised n = normalise(value);
  const std::int32_t exponent = n.exponent - Extended::exponentBias + format.exponentBias();
  return roundPackNarrow(format, value.sign(), exponent, n.significand, flags);
}

}  // namespace

Single storeSingle(Extended value, ExceptionFlags& flags) {
  return Single{static_cast<std::uint32_t>(store(binary32Format, value, flags))};
}

std::uint64_t storeBinary64(Extended value, ExceptionFlags& flags) {
  return store(binary64Format, value, flags);
}

}  // namespace qroot::arith
