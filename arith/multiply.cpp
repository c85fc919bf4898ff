// FMUL: a * b, the exact 128-bit product of the significands rounded once.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {

namespace {

// The product of two normalised significands, with the biased exponents of
// their values, rounded once.
Extended multiplySignificands(bool sign, std::int32_t exponentA, std::uint64_t significandA,
                              std::int32_t exponentB, std::uint64_t significandB, ExceptionFlags& flags) {
  const UInt128 product = multiply64To128(significandA, significandB);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128):
  // normalised by a shift of 0 or 1.
  const std::uint64_t shift = 1 - (product.hi >> 63);
  const std::uint64_t hi = (product.hi << shift) | ((product.lo >> 63) & shift);
  const std::uint64_t lo = product.lo << shift;
  const std::int32_t exponent =
      exponentA + exponentB - Extended::exponentBias + 1 - static_cast<std::int32_t>(shift);
  return roundPack(sign, exponent, hi, lo, flags);
}

}  // namespace

// Special operands are settled first, so past the two early blocks both factors are finite and
// non-zero, which normalise requires.
Extended multiply(Extended a, Extended b, ExceptionFlags& flags) {
  const bool sign = a.sign() != b.sign();
  if (isSpecial(a) || isSpecial(b)) [[unlikely]] {
    if (isNaNOrUnsupported(a) || isNaNOrUnsupported(b)) return propagateNaN(a, b, flags);
    // With NaNs and unsupported encodings gone, a special operand here is an infinity, so any zero
    // must be the other factor.
    if (a.isZero() || b.isZero()) {  // infinity * 0
      flags |= flag::invalid;
      return indefiniteNaN;
    }
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    return signedInfinity(sign);
  }
  if (a.biasedExponent() == 0 || b.biasedExponent() == 0) [[unlikely]] {
    if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
    if (a.isZero() || b.isZero()) return signedZero(sign);
  }
  // A denormal gets an exponent below 1 and bit 63 set, as multiplySignificands asserts.
  const Normalised x = normalise(a), y = normalise(b);
  return multiplySignificands(sign, x.exponent, x.significand, y.exponent, y.significand, flags);
}

}  // namespace qroot::arith
