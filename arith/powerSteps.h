// Steps of the power operator shared by its general path (power.cpp) and the
// path for a square (powerSquare.cpp).
#pragma once
#include <cstdint>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/operands.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"
#include "base/contract.h"

namespace qroot::arith {

// Step 4 for a finite |t| < 32767.5: n = t to the nearest integer, ties to
// even (as FRNDINT), and f = t - n, exact (as the subtraction, which cannot
// round here: |f| <= 1/2 and its bits are those of t below the units bit).
struct IntegerAndFraction {
  std::int32_t n;
  Extended f;
};
inline IntegerAndFraction splitAtUnits(Extended t) {
  QROOT_ASSERT(!isNaNOrUnsupported(t) && t.biasedExponent() <= Extended::exponentBias + 14);
  const int e = t.biasedExponent() - Extended::exponentBias;  // -16383 <= e <= 14
  if (e < -1) return {0, t};                                  // |t| < 1/2: n = 0, f = t
  const int shift = 63 - e;                                   // 49 <= shift <= 64
  const std::uint64_t integerPart = shift == 64 ? 0 : t.significand >> shift;
  const std::uint64_t fraction =
      shift == 64 ? t.significand : t.significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool roundUp = fraction > half || (fraction == half && (integerPart & 1u) != 0);
  const std::int32_t magnitude = static_cast<std::int32_t>(integerPart + (roundUp ? 1u : 0u));
  const std::int32_t n = t.sign() ? -magnitude : magnitude;
  // f = (fraction - (roundUp ? 2^shift : 0)) * 2^(e - 63), with the sign of t
  // flipped when t was rounded away from zero.
  const std::uint64_t fMagnitude =
      roundUp ? (shift == 64 ? 0 - fraction : (std::uint64_t{1} << shift) - fraction) : fraction;
  if (fMagnitude == 0) return {n, Extended{}};
  const int normalise = countLeadingZeros64(fMagnitude);
  return {n,
          Extended::fromParts(t.sign() != roundUp, static_cast<std::uint16_t>(t.biasedExponent() - normalise),
                              fMagnitude << normalise)};
}

// Step 5's r = 1 + g for 0 < g < 1, rounded once (as the addition).
inline Extended onePlus(Extended g, ExceptionFlags& flags) {
  QROOT_ASSERT(!g.sign() && !g.isZero() && g.biasedExponent() < Extended::exponentBias);
  const int down = Extended::exponentBias - g.biasedExponent();  // g = sig * 2^(-down - 63), down >= 1
  const UInt128 shifted = shiftRightJam128(UInt128{g.significand, 0}, static_cast<std::uint32_t>(down));
  return roundPack(false, Extended::exponentBias, Extended::integerBit | shifted.hi, shifted.lo, flags);
}

}  // namespace qroot::arith
