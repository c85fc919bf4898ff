// Operands for the cross-checks of the Extended operations, in the manner of a
// floating-point test generator: exponents from a commented table crossed with
// significand patterns that sit on rounding boundaries, and seeded random
// operands over all encodings, with pairs whose exponents lie close together so
// that sums cancel and quotients land near the half-unit.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "arith/Extended.h"

namespace qroot::arith::cases {

// Biased exponents worth visiting (sign added separately).
inline constexpr std::uint16_t exponentTable[] = {
    0x0000,                          // zero, denormals, pseudo-denormals
    0x0001, 0x0002, 0x0003,          // smallest normals: results near them underflow
    0x0020, 0x003F, 0x0040, 0x0041,  // products and quotients that fall to denormal or zero
    0x1FFF, 0x2000,                  // square roots of the extremes
    0x3F69, 0x3F6A, 0x3F6B,          // 2^-150 .. 2^-148: Single denormal and zero thresholds
    0x3F80, 0x3F81, 0x3F82,          // 2^-127 .. 2^-125: Single smallest normal
    0x3BCC, 0x3BCD, 0x3BCE,          // 2^-1075 .. 2^-1073: binary64 denormal thresholds
    0x3C00, 0x3C01, 0x3C02,          // 2^-1023 .. 2^-1021: binary64 smallest normal
    0x3FBE, 0x3FBF, 0x3FC0,          // 2^-65 .. 2^-63: beneath the last bit of one
    0x3FFD, 0x3FFE, 0x3FFF, 0x4000,  // 1/4 .. 2: around one
    0x4001, 0x401D, 0x401E,          // 4, 2^30, 2^31
    0x403D, 0x403E, 0x403F, 0x4040,  // 2^62 .. 2^65: where every Extended is an integer
    0x407E, 0x407F, 0x4080,          // 2^127 .. 2^129: Single overflow threshold
    0x43FE, 0x43FF, 0x4400,          // 2^1023 .. 2^1025: binary64 overflow threshold
    0x400C, 0x400D, 0x400E,          // 2^13 .. 2^15: scale exponents of the full range
    0x7FBF, 0x7FC0, 0x7FFD, 0x7FFE,  // largest: sums and products overflow
    0x7FFF,                          // infinities, NaNs, pseudo-infinities, pseudo-NaNs
};

// Significands crossed with the exponents. The integer bit is part of the
// pattern: patterns without it make denormals at exponent 0, unnormals above.
inline constexpr std::uint64_t significandTable[] = {
    0x8000000000000000u,  // a power of two; infinity at 0x7FFF
    0x8000000000000001u,  // one unit above it; a signaling NaN at 0x7FFF
    0xFFFFFFFFFFFFFFFFu,  // all ones: rounding carries out
    0xFFFFFFFFFFFFFFFEu,
    0xC000000000000000u,  // 1.5; the indefinite NaN at 0x7FFF
    0xC000000000000001u,  // a quiet NaN
    0xBFFFFFFFFFFFFFFFu,  // the largest signaling NaN
    0xAAAAAAAAAAAAAAABu,  // 4/3
    0xB504F333F9DE6484u,  // sqrt(2) rounded
    0x8000008000000000u,  // half a Single unit above a power of two: a tie
    0x8000018000000000u,  // a tie with an odd Single significand
    0x8000008000000001u,  // just above the Single tie
    0xFFFFFF8000000000u,  // rounds up to the next Single power of two (tie)
    0xFFFFFF7FFFFFFFFFu,  // just below that tie
    0x8000000000000400u,  // half a binary64 unit: a tie
    0x8000000000000C00u,  // a binary64 tie with an odd significand
    0xFFFFFFFFFFFFFC00u,  // a binary64 tie that carries out
    0x0000000000000001u,  // smallest denormal; unnormal above 0
    0x4000000000000000u,  // denormal with a leading one; pseudo-NaN at 0x7FFF
    0x7FFFFFFFFFFFFFFFu,  // largest denormal
    0x0000000000000000u,  // zero; a pseudo-infinity at 0x7FFF
};

class OperandGenerator {
 public:
  explicit OperandGenerator(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  std::uint64_t below(std::uint64_t n) { return random_() % n; }

  // A significand with the integer bit set and a random pattern below it:
  // random bits, long runs of ones or zeros, or a single set bit.
  std::uint64_t normalSignificand() {
    std::uint64_t s = 0;
    switch (below(6)) {
      case 0: s = ~std::uint64_t{0} << below(64); break;  // ones, then zeros
      case 1: s = ~std::uint64_t{0} >> below(64); break;  // zeros, then ones
      case 2: s = std::uint64_t{1} << below(64); break;   // a single bit
      case 3: {  // two draws, one after the other, whatever order a compiler gives operands
        const std::uint64_t ones = ~std::uint64_t{0} << below(64);
        s = ones ^ (std::uint64_t{1} << below(64));
        break;
      }
      default: s = bits(); break;
    }
    return s | Extended::integerBit;
  }

  Extended fromTables() {
    const std::uint16_t exponent = exponentTable[below(std::size(exponentTable))];
    const std::uint64_t sig =
        below(4) == 0 ? normalSignificand() : significandTable[below(std::size(significandTable))];
    return Extended{sig, static_cast<std::uint16_t>(exponent | (below(2) != 0 ? 0x8000u : 0u))};
  }

  // Any operand: table crosses, normal numbers near one and everywhere,
  // denormals, and raw 80-bit patterns (every encoding).
  Extended any() {
    const std::uint16_t sign = below(2) != 0 ? 0x8000u : 0u;
    switch (below(8)) {
      case 0:
      case 1: return fromTables();
      case 2:
      case 3:
        return Extended{normalSignificand(), static_cast<std::uint16_t>(sign | (0x3FFF - 40 + below(80)))};
      case 4: return Extended{normalSignificand(), static_cast<std::uint16_t>(sign | (1 + below(0x7FFE)))};
      case 5: return Extended{normalSignificand() >> below(64), sign};  // denormal or pseudo-denormal
      case 6: return Extended{normalSignificand(), static_cast<std::uint16_t>(sign | below(80))};
      default: return Extended{bits(), static_cast<std::uint16_t>(bits())};
    }
  }

  // A second operand related to the first: an exponent close by and a
  // significand equal to it or a few units away, so that sums cancel, quotients
  // come near one and ties appear; or any operand at all.
  Extended near(Extended a) {
    if (below(3) == 0) return any();
    const int delta = static_cast<int>(below(140)) - 70;
    const int small = delta / 16;  // mostly -4..4
    const int exponent = static_cast<int>(a.biasedExponent()) + (below(2) != 0 ? small : delta);
    const std::uint16_t biased = static_cast<std::uint16_t>(exponent < 0        ? 0
                                                            : exponent > 0x7FFF ? 0x7FFF
                                                                                : exponent);
    std::uint64_t sig = a.significand;
    switch (below(4)) {
      case 0: break;
      case 1: sig += below(16) - 8; break;
      case 2: sig ^= std::uint64_t{1} << below(64); break;
      default: sig = normalSignificand(); break;
    }
    if (a.biasedExponent() != 0 && biased != 0) sig |= Extended::integerBit;
    return Extended{sig, static_cast<std::uint16_t>(biased | (below(2) != 0 ? 0x8000u : 0u))};
  }

 private:
  std::mt19937_64 random_;
};

// Every table exponent crossed with every table significand, both signs.
inline std::vector<Extended> tableOperands() {
  std::vector<Extended> all;
  for (const std::uint16_t exponent : exponentTable) {
    for (const std::uint64_t sig : significandTable) {
      all.push_back(Extended{sig, exponent});
      all.push_back(Extended{sig, static_cast<std::uint16_t>(exponent | 0x8000u)});
    }
  }
  return all;
}

}  // namespace qroot::arith::cases
