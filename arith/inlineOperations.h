// Inline versions of multiply and of the binary64 and binary32 stores and
// loads, for callers on a hot path. Normal operands are handled here, through
// the same rounding exit (roundPack.h) as the out-of-line operations of
// operations.h, which take every other operand; the results and flags are the
// same either way. The ...Significands and ...Normal... forms are for callers
// that know their operands to be normal.
#pragma once
#include <cstdint>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/Single.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {

// The product of two normalised significands, with the biased exponents of
// their values, rounded once.
inline Extended multiplySignificands(bool sign, std::int32_t exponentA, std::uint64_t significandA,
                                     std::int32_t exponentB, std::uint64_t significandB, ExceptionFlags& flags) {
  const UInt128 product = multiply64To128(significandA, significandB);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  // Normalised by a shift of 0 or 1, without a branch.
  const std::uint64_t shift = 1 - (product.hi >> 63);
  const std::uint64_t hi = (product.hi << shift) | ((product.lo >> 63) & shift);
  const std::uint64_t lo = product.lo << shift;
  const std::int32_t exponent = exponentA + exponentB - Extended::exponentBias + 1 - static_cast<std::int32_t>(shift);
  return roundPack(sign, exponent, hi, lo, flags);
}

inline Extended multiplyInline(Extended a, Extended b, ExceptionFlags& flags) {
  if (a.isNormal() && b.isNormal()) [[likely]] {
    return multiplySignificands(a.sign() != b.sign(), a.biasedExponent(), a.significand, b.biasedExponent(),
                                b.significand, flags);
  }
  return multiply(a, b, flags);
}

// FST m32 or FST m64 of a normal value.
inline std::uint64_t storeNormalInline(const NarrowFormat& format, Extended value, ExceptionFlags& flags) {
  const std::int32_t exponent = value.biasedExponent() - Extended::exponentBias + format.exponentBias();
  return roundPackNarrow(format, value.sign(), exponent, value.significand, flags);
}

inline std::uint64_t storeBinary64Inline(Extended value, ExceptionFlags& flags) {
  if (value.isNormal()) [[likely]] return storeNormalInline(binary64Format, value, flags);
  return storeBinary64(value, flags);
}

inline Single storeSingleInline(Extended value, ExceptionFlags& flags) {
  if (value.isNormal()) [[likely]] {
    return Single{static_cast<std::uint32_t>(storeNormalInline(binary32Format, value, flags))};
  }
  return storeSingle(value, flags);
}

// FLD m64 of a normal binary64 value (exponent field 1..0x7FE).
inline Extended loadNormalBinary64Inline(std::uint64_t bits) {
  const auto exponent = static_cast<std::int32_t>((bits >> 52) & 0x7FFu);
  const std::int32_t biased = exponent - binary64Format.exponentBias() + Extended::exponentBias;
  return Extended::fromParts((bits >> 63) != 0, static_cast<std::uint16_t>(biased),
                             Extended::integerBit | (bits << 11));
}

inline Extended loadBinary64Inline(std::uint64_t bits, ExceptionFlags& flags) {
  const auto exponent = static_cast<std::uint32_t>((bits >> 52) & 0x7FFu);
  if (exponent - 1 < 0x7FEu) [[likely]] return loadNormalBinary64Inline(bits);
  return loadBinary64(bits, flags);
}

}  // namespace qroot::arith
