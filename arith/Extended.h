// Extended: the 80-bit extended format of the x87 unit, in software.
// Sign bit, 15-bit exponent biased by 16383, 64-bit significand whose bit 63 is
// the explicit integer bit. Every intermediate result of an expression is one.
//
// Encodings, by biased exponent E and integer bit J:
//   E = 0,      J = 0: zero (fraction 0) or denormal (value sig * 2^(1 - 16383 - 63))
//   E = 0,      J = 1: pseudo-denormal, read as a denormal of the same value
//   E = 1..7FFE, J = 1: normal
//   E = 1..7FFE, J = 0: unnormal, not a valid number
//   E = 7FFF,   J = 1: infinity (fraction 0) or NaN (bit 62 set: quiet)
//   E = 7FFF,   J = 0: pseudo-infinity or pseudo-NaN, not a valid number
#pragma once
#include <cstdint>

namespace qroot {

struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;  // bit 15 sign, bits 14..0 biased exponent

  static constexpr std::uint16_t exponentBias = 16383;
  static constexpr std::uint16_t maxExponent = 0x7FFF;
  static constexpr std::uint64_t integerBit = 0x8000000000000000u;
  static constexpr std::uint64_t quietBit = 0x4000000000000000u;

  static constexpr Extended fromParts(bool sign, std::uint16_t biasedExponent, std::uint64_t sig) {
    return Extended{sig, static_cast<std::uint16_t>((sign ? 0x8000u : 0u) | (biasedExponent & 0x7FFFu))};
  }
  constexpr bool sign() const { return (signExponent >> 15) != 0; }
  constexpr std::uint16_t biasedExponent() const { return signExponent & 0x7FFFu; }

  constexpr bool isZero() const { return biasedExponent() == 0 && significand == 0; }
  // Denormals and pseudo-denormals: exponent field 0 and a non-zero significand.
  constexpr bool isDenormal() const { return biasedExponent() == 0 && significand != 0; }
  constexpr bool isNormal() const {
    return biasedExponent() != 0 && biasedExponent() != maxExponent && (significand & integerBit) != 0;
  }
  constexpr bool isInfinity() const { return biasedExponent() == maxExponent && significand == integerBit; }
  constexpr bool isNaN() const {
    return biasedExponent() == maxExponent && (significand & integerBit) != 0 && significand != integerBit;
  }
  constexpr bool isSignalingNaN() const { return isNaN() && (significand & quietBit) == 0; }
  // Unnormals, pseudo-infinities and pseudo-NaNs: the unit refuses them as invalid operands.
  constexpr bool isUnsupported() const { return biasedExponent() != 0 && (significand & integerBit) == 0; }

  friend constexpr bool operator==(Extended, Extended) = default;
};

// The NaN that a masked invalid operation produces ("indefinite").
inline constexpr Extended indefiniteNaN =
    Extended::fromParts(true, Extended::maxExponent, 0xC000000000000000u);

}  // namespace qroot
