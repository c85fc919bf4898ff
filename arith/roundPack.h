// The exit through which rounded results leave arith/: roundPack for Extended
// results, roundPackNarrow for the stores to the binary32 and binary64
// formats. Both round to nearest, ties to even, once, and raise precision,
// underflow and overflow for what they round. (Elsewhere only the exact results
// that the x87 reports as inexact raise them: y*log2(x) for a power of two x,
// and 2^x - 1 at x = 1 and -1.)
//
// Tininess is detected after rounding, as the x87 does: a result is tiny when
// it would lie below the smallest normal number even if the exponent range were
// unbounded. Underflow is raised for a tiny result that is also inexact.
#pragma once
#include <cstdint>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "base/contract.h"

namespace qroot::arith {

// roundPack for an exponent outside 1..0x7FFD: denormalise, or overflow.
Extended roundPackBeyondNormal(bool sign, std::int32_t exponent, std::uint64_t significand,
                               std::uint64_t extra, ExceptionFlags& flags);

// Rounds the value  (-1)^sign * (significand + extra / 2^64) * 2^(exponent - 16383 - 63)
// to a 64-bit significand, to nearest, ties to even, and packs it.
// `significand` is normalised (bit 63 set); a zero result is packed by the
// caller, never here.
// `extra` holds the bits below it: its bit 63 is the half-unit, any other set
// bit makes the value lie above that (a jammed sticky bit is enough).
// `exponent` may lie outside 1..0x7FFE: a result below the normal range is
// denormalised (gradual underflow: underflow is raised when the result is tiny
// and inexact), one beyond it becomes infinity with overflow and precision.
// Any inexact result raises precision.
//
// Every caller meets the normalised significand, so no path normalises here:
//   add and subtract: the non-zero sum or difference (equal magnitudes give +0
//     before it) is shifted left by its leading zeros; the sum with a zero
//     passes the other operand normalised;
//   multiply: two significands in [2^63, 2^64) have a product in
//     [2^126, 2^128), shifted left by 0 or 1;
//   divide: the dividend is scaled so that the quotient lies in [2^63, 2^64);
//   squareRoot: the root of a radicand in [2^126, 2^128) lies in [2^63, 2^64);
//   scaleByPowerOfTwo: the operand normalised;
//   y * k in yLog2x: the product of a normalised significand and k != 0,
//     shifted left by its leading zeros (64 of them in its high word for |k| = 1);
//   roundApproximation: the 64 bits from the leading bit of its lower end.
inline Extended roundPack(bool sign, std::int32_t exponent, std::uint64_t significand, std::uint64_t extra,
                          ExceptionFlags& flags) {
  QROOT_ASSERT((significand & Extended::integerBit) != 0);
  // In 1..0x7FFD a carry out of the significand still leaves a normal number.
  if (static_cast<std::uint32_t>(exponent - 1) >= 0x7FFDu) [[unlikely]] {
    return roundPackBeyondNormal(sign, exponent, significand, extra, flags);
  }
  // The half-unit bit, and above it any other bit of extra or an odd
  // significand (ties to even), adds one unit.
  flags |= extra != 0 ? flag::precision : ExceptionFlags{0};
  const std::uint64_t increment =
      (extra >> 63) & (static_cast<std::uint64_t>((extra << 1) != 0) | significand);
  significand += increment;
  if (significand == 0) [[unlikely]] {  // carried out of bit 63
    significand = Extended::integerBit;
    ++exponent;
  }
  return Extended{significand,
                  static_cast<std::uint16_t>((sign ? 0x8000u : 0u) | static_cast<std::uint32_t>(exponent))};
}

// A storage format narrower than Extended: binary32 or binary64.
struct NarrowFormat {
  int precision;     // significand bits, the hidden bit included
  int exponentBits;  // width of the exponent field; the sign bit lies above it

  constexpr std::int32_t exponentBias() const { return (1 << (exponentBits - 1)) - 1; }
  constexpr std::int32_t infinityExponent() const { return (1 << exponentBits) - 1; }
  constexpr int signPosition() const { return precision - 1 + exponentBits; }
};
inline constexpr NarrowFormat binary32Format{24, 8};
inline constexpr NarrowFormat binary64Format{53, 11};

// roundPackNarrow for an exponent outside 1..format.infinityExponent() - 2:
// denormalise, or overflow (also a carry out of the largest binade).
std::uint64_t roundPackNarrowBeyondNormal(const NarrowFormat& format, bool sign, std::int32_t exponent,
                                          std::uint64_t significand, ExceptionFlags& flags);

// Rounds  (-1)^sign * significand / 2^63 * 2^(exponent - format.exponentBias())
// to `format` and returns its bits (in the low bits of the result).
// `significand` is normalised (bit 63 set); `exponent` may lie anywhere, below
// the normal range the result is denormalised and beyond it becomes infinity.
inline std::uint64_t roundPackNarrow(const NarrowFormat& format, bool sign, std::int32_t exponent,
                                     std::uint64_t significand, ExceptionFlags& flags) {
  QROOT_ASSERT((significand & Extended::integerBit) != 0);
  // In 1..infinityExponent - 2 a carry out of the significand still leaves a
  // normal number.
  if (static_cast<std::uint32_t>(exponent - 1) >= static_cast<std::uint32_t>(format.infinityExponent() - 2))
      [[unlikely]] {
    return roundPackNarrowBeyondNormal(format, sign, exponent, significand, flags);
  }
  // Branch-free as roundPack: the half-unit bit of the dropped bits, and above
  // it any other dropped bit or an odd kept significand, adds one unit.
  const int dropped = 64 - format.precision;
  const std::uint64_t rest = significand << format.precision;  // the dropped bits, at the top
  flags |= rest != 0 ? flag::precision : ExceptionFlags{0};
  const std::uint64_t kept = significand >> dropped;
  const std::uint64_t increment = (rest >> 63) & (static_cast<std::uint64_t>((rest << 1) != 0) | kept);
  // kept carries the hidden bit, so the exponent field is laid down one lower;
  // a carry out of the significand moves it up by itself.
  const std::uint64_t exponentField = static_cast<std::uint64_t>(exponent - 1);
  return (sign ? std::uint64_t{1} << format.signPosition() : 0) + (exponentField << (format.precision - 1)) +
         kept + increment;
}

}  // namespace qroot::arith
