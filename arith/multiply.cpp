// FMUL: a * b, the exact 128-bit product of the significands rounded once.
#include "arith/inlineOperations.h"
#include "arith/operands.h"
#include "arith/operations.h"

namespace qroot::arith {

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
