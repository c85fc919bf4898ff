// The rounding exit outside the common case: denormalised and overflowing
// results, of Extended and of the narrower storage formats.
#include "arith/roundPack.h"

#include "arith/primitives.h"

namespace qroot::arith {
namespace {

constexpr std::uint64_t half = 0x8000000000000000u;

std::uint16_t signField(bool sign) { return sign ? 0x8000u : 0u; }

}  // namespace

Extended roundPackBeyondNormal(bool sign, std::int32_t exponent, std::uint64_t significand,
                               std::uint64_t extra, ExceptionFlags& flags) {
  // Normalised, as roundPack requires of every caller (roundPack.h shows that
  // each one meets it): there is no zero or unnormalised value to handle here.
  QROOT_ASSERT((significand & Extended::integerBit) != 0);
  if (exponent >= 1) {
    if (exponent <= 0x7FFE && extra != 0) {
      flags |= flag::precision;
      if (extra > half || (extra == half && (significand & 1u) != 0)) {
        if (++significand == 0) {
          significand = Extended::integerBit;
          ++exponent;
        }
      }
    }
    if (exponent > 0x7FFE) {
      flags |= flag::overflow | flag::precision;
      return Extended{Extended::integerBit,
                      static_cast<std::uint16_t>(signField(sign) | Extended::maxExponent)};
    }
    return Extended{significand,
                    static_cast<std::uint16_t>(signField(sign) | static_cast<std::uint32_t>(exponent))};
  }
  // Below the normal range. With an unbounded exponent the value stays tiny
  // unless it lies just below the smallest normal number and rounds up to it.
  const bool tiny = exponent < 0 || significand != ~std::uint64_t{0} || extra < half;
  const UInt128 shifted =
      shiftRightJam128(UInt128{significand, extra}, static_cast<std::uint32_t>(1 - exponent));
  std::uint64_t denormal = shifted.hi;
  const std::uint64_t rest = shifted.lo;
  if (rest != 0) {
    flags |= flag::precision;
    if (tiny) flags |= flag::underflow;
    if (rest > half || (rest == half && (denormal & 1u) != 0)) ++denormal;
  }
  // A carry into bit 63 makes the smallest normal number, exponent field 1.
  const std::uint16_t exponentField = (denormal & Extended::integerBit) != 0 ? 1u : 0u;
  return Extended{denormal, static_cast<std::uint16_t>(signField(sign) | exponentField)};
}

std::uint64_t roundPackNarrowBeyondNormal(const NarrowFormat& format, bool sign, std::int32_t exponent,
                                          std::uint64_t significand, ExceptionFlags& flags) {
  const int dropped = 64 - format.precision;
  const std::uint64_t droppedMask = (std::uint64_t{1} << dropped) - 1;
  const std::uint64_t droppedHalf = std::uint64_t{1} << (dropped - 1);
  const std::int32_t infinityExponent = format.infinityExponent();
  const std::uint64_t signBit = sign ? std::uint64_t{1} << format.signPosition() : 0;
  const auto roundedAbove = [&](std::uint64_t bits) {
    const std::uint64_t rest = bits & droppedMask;
    const std::uint64_t kept = bits >> dropped;
    return rest > droppedHalf || (rest == droppedHalf && (kept & 1u) != 0);
  };
  const std::uint64_t overflowBits =
      signBit | (static_cast<std::uint64_t>(infinityExponent) << (format.precision - 1));

  std::uint64_t bits = significand;
  bool tiny = false;
  if (exponent <= 0) {
    // Tiny after rounding: only a value just below the smallest normal number
    // that rounds up to it at full precision is not tiny.
    const bool roundsToSmallestNormal =
        exponent == 0 && (significand >> dropped) == (std::uint64_t{1} << format.precision) - 1 &&
        roundedAbove(significand);
    tiny = !roundsToSmallestNormal;
    bits = shiftRightJam64(significand, static_cast<std::uint32_t>(1 - exponent));
  } else if (exponent >= infinityExponent) {
    flags |= flag::overflow | flag::precision;
    return overflowBits;
  }
  const std::uint64_t rest = bits & droppedMask;
  std::uint64_t kept = bits >> dropped;
  if (rest != 0) {
    flags |= flag::precision;
    if (tiny) flags |= flag::underflow;
    if (roundedAbove(bits)) ++kept;
  }
  // kept carries the hidden bit for a normal number, so the exponent field is
  // laid down one lower; a carry out of the significand (to 2^precision, or from
  // a denormal to the smallest normal) moves the exponent field up by itself.
  const std::uint64_t exponentField = exponent <= 0 ? 0 : static_cast<std::uint64_t>(exponent - 1);
  const std::uint64_t packed = (exponentField << (format.precision - 1)) + kept;
  if ((packed >> (format.precision - 1)) >= static_cast<std::uint64_t>(infinityExponent)) {
    flags |= flag::overflow | flag::precision;
    return overflowBits;
  }
  return signBit | packed;
}

}  // namespace qroot::arith
