// a * 2^n for an integer n, as FSCALE with an integral scale: rounded once
// (only a result below the normal range can be inexact). A scale beyond any
// possible result saturates to overflow or to underflow.
#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// Far enough beyond the exponent range that a clamped scale gives the same
// result as the true one: every non-zero finite value overflows or vanishes.
constexpr std::int32_t scaleLimit = 0x10000;

std::int32_t clampedScale(std::int32_t n) {
  return n < -scaleLimit ? -scaleLimit : n > scaleLimit ? scaleLimit : n;
}

}  // namespace

Extended scaleByPowerOfTwo(Extended a, std::int32_t n, ExceptionFlags& flags) {
  if (isNaNOrUnsupported(a)) return propagateNaN(a, flags);
  if (a.isInfinity() || a.isZero()) return a;
  if (a.isDenormal()) flags |= flag::denormal;
  const Normalised x = normalise(a);
  return roundPack(a.sign(), x.exponent + clampedScale(n), x.significand, 0, flags);
}

}  // namespace qroot::arith
