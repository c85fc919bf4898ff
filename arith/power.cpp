// The power operator's core: the dispatch on operand classes and the steps on
// finite operands, with the condition each ends in.
#include "arith/power.h"

#include "arith/operands.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "base/contract.h"

namespace qroot::arith {
namespace {

constexpr Extended positiveZero{};
constexpr Extended positiveInfinity = Extended::fromParts(false, Extended::maxExponent, Extended::integerBit);
constexpr Extended one = Extended::fromParts(false, Extended::exponentBias, Extended::integerBit);

constexpr PowerOutcome plain(Extended value) { return PowerOutcome{value, PowerCondition::None}; }
constexpr PowerOutcome domainError() { return PowerOutcome{indefiniteNaN, PowerCondition::DomainError}; }
constexpr PowerOutcome singularity() { return PowerOutcome{positiveInfinity, PowerCondition::Singularity}; }
constexpr PowerOutcome overflow() { return PowerOutcome{positiveInfinity, PowerCondition::Overflow}; }

// |t| >= 32767.5 = 0x7FFF.8 = (2^16 - 1) * 2^-1: exponent 14 with the
// significand's top 16 bits set.
bool beyondExponentRange(Extended t) {
  constexpr std::uint16_t limitExponent = Extended::exponentBias + 14;
  constexpr std::uint64_t limitSignificand = 0xFFFF000000000000u;
  return t.biasedExponent() > limitExponent ||
         (t.biasedExponent() == limitExponent && t.significand >= limitSignificand);
}

// Step 4 for a finite |t| < 32767.5: n = t to the nearest integer, ties to
// even (as FRNDINT), and f = t - n, exact (as the subtraction, which cannot
// round here: |f| <= 1/2 and its bits are those of t below the units bit).
struct IntegerAndFraction {
  std::int32_t n;
  Extended f;
};
IntegerAndFraction splitAtUnits(Extended t) {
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

// Steps 1 to 8 on a finite base and a finite exponent.
PowerOutcome coreSteps(Extended x, Extended y, ExceptionFlags& flags) {
  // 1. A negative base needs an integral exponent below 2^64 in magnitude.
  bool negateResult = false;
  if (x.sign()) {
    const int e = y.biasedExponent() - Extended::exponentBias;
    if (e < 0 || e >= 64) return domainError();
    const std::uint64_t fractionBits = e == 63 ? 0 : (std::uint64_t{1} << (63 - e)) - 1;
    if ((y.significand & fractionBits) != 0) return domainError();
    negateResult = ((y.significand >> (63 - e)) & 1u) != 0;
    x = negate(x);
  }
  // 2. t = y log2 x.
  const Extended t = yLog2x(y, x, flags);
  // 3. Far beyond the range: overflow above, +0 below.
  if (beyondExponentRange(t)) {
    if (t.sign()) return PowerOutcome{positiveZero, PowerCondition::Underflow};
    return overflow();
  }
  // 4. n = t to the nearest integer; f = t - n, exact.
  const IntegerAndFraction split = splitAtUnits(t);
  const Extended f = split.f;
  // 5.-6. r = 2^|f|, or its reciprocal when f < 0.
  Extended r = one;
  if (!f.isZero()) {
    const Extended g = exp2m1(Extended{f.significand, f.biasedExponent()}, flags);
    r = add(one, g, flags);
    if (f.sign()) r = divide(one, r, flags);
  }
  // 7. r * 2^n: exact inside the range (r is normal), infinity or denormal
  // beyond it.
  if (split.n != 0) r = scaleByPowerOfTwo(r, split.n, flags);
  // 8.
  if (negateResult) r = negate(r);
  return plain(r);
}

}  // namespace

OperandClass operandClass(Extended a) {
  if (a.isNaN() || a.isUnsupported()) return OperandClass::NotANumber;
  if (a.isInfinity()) return OperandClass::Infinite;
  if (a.biasedExponent() == 0) return OperandClass::Zero;
  return OperandClass::Finite;
}

PowerOutcome powerCore(Extended base, Extended exponent, ExceptionFlags& flags) {
  const OperandClass b = operandClass(base), e = operandClass(exponent);
  if (b == OperandClass::NotANumber || e == OperandClass::NotANumber) return domainError();
  switch (b) {
    case OperandClass::Finite:
      switch (e) {
        case OperandClass::Finite: return coreSteps(base, exponent, flags);
        case OperandClass::Zero: return plain(one);
        default:  // infinite
          if (base.sign()) return domainError();
          return exponent.sign() ? plain(positiveZero) : overflow();
      }
    case OperandClass::Zero:
      switch (e) {
        case OperandClass::Zero: return plain(one);
        default:  // finite or infinite
          return exponent.sign() ? singularity() : plain(positiveZero);
      }
    default:  // infinite
      if (base.sign() || e == OperandClass::Zero) return domainError();
      return exponent.sign() ? plain(positiveZero) : overflow();
  }
}

}  // namespace qroot::arith
