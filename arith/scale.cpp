// FSCALE: a * 2^n, with n the exponent operand truncated towards zero, rounded
// once (only a result below the normal range can be inexact). A scale beyond
// any possible result saturates to overflow or to underflow.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// Far enough beyond the exponent range that a clamped scale gives the same
// result as the true one: every non-zero finite value overflows or vanishes.
constexpr std::int32_t scaleLimit = 0x10000;

std::int32_t clampedScale(std::int64_t n) {
  return static_cast<std::int32_t>(n < -scaleLimit ? -scaleLimit : n > scaleLimit ? scaleLimit : n);
}

// a * 2^n for an a that is a zero, an infinity or a finite number; the
// denormal flag for the exponent operand has been raised already.
Extended scaleNumber(Extended a, std::int32_t n, ExceptionFlags& flags) {
  if (a.isInfinity() || a.isZero()) return a;
  if (a.isDenormal()) flags |= flag::denormal;
  const Normalised x = normalise(a);
  return roundPack(a.sign(), x.exponent + clampedScale(n), x.significand, 0, flags);
}

// The exponent operand truncated towards zero, clamped to +-scaleLimit.
std::int32_t truncatedScale(Extended exponent) {
  const std::int32_t unbiased = static_cast<std::int32_t>(exponent.biasedExponent()) - Extended::exponentBias;
  if (exponent.biasedExponent() == 0 || unbiased < 0) return 0;  // |exponent| < 1
  const std::int64_t magnitude =
      unbiased >= 31 ? scaleLimit + 1 : static_cast<std::int64_t>(exponent.significand >> (63 - unbiased));
  return clampedScale(exponent.sign() ? -magnitude : magnitude);
}

}  // namespace

Extended scale(Extended a, Extended exponent, ExceptionFlags& flags) {
  if (isNaNOrUnsupported(a) || isNaNOrUnsupported(exponent)) return propagateNaN(a, exponent, flags);
  if (exponent.isInfinity()) {
    // Scaling by +infinity: 0 * 2^inf is invalid; by -infinity: inf * 2^-inf is.
    const bool invalid = exponent.sign() ? a.isInfinity() : a.isZero();
    if (invalid) {
      flags |= flag::invalid;
      return indefiniteNaN;
    }
    if (a.isDenormal()) flags |= flag::denormal;
    if (a.isInfinity() || a.isZero()) return a;
    return exponent.sign() ? signedZero(a.sign()) : signedInfinity(a.sign());
  }
  if (exponent.isDenormal()) flags |= flag::denormal;
  return scaleNumber(a, truncatedScale(exponent), flags);
}

Extended scaleByPowerOfTwo(Extended a, std::int32_t n, ExceptionFlags& flags) {
  if (isNaNOrUnsupported(a)) return propagateNaN(a, flags);
  return scaleNumber(a, n, flags);
}

}  // namespace qroot::arith
