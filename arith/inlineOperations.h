// Inline forms of the product of two significands and of the stores to a
// Single, for the number reader. Normal operands are handled here, through the
// same rounding exits (roundPack.h) as the out-of-line operations of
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
#include "base/contract.h"

namespace qroot::arith {

// The product of two normalised significands, with the biased exponents of
// their values, rounded once.
inline Extended multiplySignificands(bool sign, std::int32_t exponentA, std::uint64_t significandA,
                                     std::int32_t exponentB, std::uint64_t significandB,
                                     ExceptionFlags& flags) {
  QROOT_ASSERT((significandA & significandB & Extended::integerBit) != 0);
  const UInt128 product = multiply64To128(significandA, significandB);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  // Normalised by a shift of 0 or 1, without a branch.
  const std::uint64_t shift = 1 - (product.hi >> 63);
  const std::uint64_t hi = (product.hi << shift) | ((product.lo >> 63) & shift);
  const std::uint64_t lo = product.lo << shift;
  const std::int32_t exponent =
      exponentA + exponentB - Extended::exponentBias + 1 - static_cast<std::int32_t>(shift);
  return roundPack(sign, exponent, hi, lo, flags);
}

// FST m32 or FST m64 of a normal value.
inline std::uint64_t storeNormalInline(const NarrowFormat& format, Extended value, ExceptionFlags& flags) {
  QROOT_ASSERT(value.isNormal());
  const std::int32_t exponent = value.biasedExponent() - Extended::exponentBias + format.exponentBias();
  return roundPackNarrow(format, value.sign(), exponent, value.significand, flags);
}

inline Single storeSingleInline(Extended value, ExceptionFlags& flags) {
  if (value.isNormal()) [[likely]] {
    return Single{static_cast<std::uint32_t>(storeNormalInline(binary32Format, value, flags))};
  }
  return storeSingle(value, flags);
}

// FST m64, FLD m64, FST m32: the Single of the binary64 rounding of `value`,
// with the flags of both stores. The two roundings take twice as long as one
// (measured: the number parser's common case, which ends here, takes about a
// sixth longer with them), so a value in the Single's normal range is rounded
// once, to 24 bits. That gives the same Single and flags unless the binary64
// rounding moves the bits below the Single's onto or off its half-way point:
// that can only happen when bits 38..11 of the significand are all zeros or
// all ones, and those values take the two roundings.
inline Single storeSingleThroughBinary64Inline(Extended value, ExceptionFlags& flags) {
  const std::int32_t exponent =
      value.biasedExponent() - Extended::exponentBias + binary32Format.exponentBias();
  const std::uint64_t significand = value.significand;
  // In 1..253 a carry out of the significand still leaves a normal number.
  const bool normal =
      static_cast<std::uint32_t>(exponent - 1) < 253u && (significand & Extended::integerBit) != 0;
  if (normal && (((significand >> 11) + 1) & 0x0FFFFFFFu) > 1u) [[likely]] {
    return Single{static_cast<std::uint32_t>(
        roundPackNarrow(binary32Format, value.sign(), exponent, significand, flags))};
  }
  return storeSingle(loadBinary64(storeBinary64(value, flags), flags), flags);
}

}  // namespace qroot::arith
