// Single: an IEEE 754 binary32 number, held as its bit pattern.
// Every variable and constant of the program is a Single. It is kept as bits so
// that no floating-point hardware ever copies, quiets or rounds it.
#pragma once
#include <cstdint>

namespace qroot {

struct Single {
  std::uint32_t bits = 0;

  constexpr bool signBit() const { return (bits >> 31) != 0; }
  constexpr std::uint32_t biasedExponent() const { return (bits >> 23) & 0xFFu; }
  constexpr std::uint32_t fraction() const { return bits & 0x7FFFFFu; }
  constexpr bool isFinite() const { return biasedExponent() != 0xFFu; }
  friend constexpr bool operator==(Single, Single) = default;
};

}  // namespace qroot
