// y*log2(x), 2^x - 1 and the power operator's steps the slow way: GMP integers
// as fixed-point numbers with a generous guard, a proven error bound on each
// series, and rounding that refuses to guess.
#include "tests/reference/transcendentalReference.h"

#include <algorithm>

#include "tests/reference/transcendentalReferenceDetail.h"

namespace qroot::reference {
namespace detail {
namespace {

long bitLength(const mpz_class& a) {
  return a == 0 ? 0 : static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2));
}

mpz_class shiftedLeft(const mpz_class& a, long count) {
  mpz_class r;
  if (count >= 0) {
    mpz_mul_2exp(r.get_mpz_t(), a.get_mpz_t(), static_cast<mp_bitcnt_t>(count));
  } else {
    mpz_tdiv_q_2exp(r.get_mpz_t(), a.get_mpz_t(), static_cast<mp_bitcnt_t>(-count));  // towards zero
  }
  return r;
}

constexpr long minUnitExponent = -16445;  // the denormal unit 2^(1 - 16383 - 63)

}  // namespace

Dyadic exactValue(Extended x) {
  const long biased = x.biasedExponent() == 0 ? 1 : x.biasedExponent();
  mpz_class m;
  mpz_import(m.get_mpz_t(), 1, 1, sizeof(std::uint64_t), 0, 0, &x.significand);
  if (x.sign()) m = -m;
  return Dyadic{m, biased - 16383 - 63};
}

Extended roundDyadic(const Dyadic& value) {
  if (value.mantissa == 0) return Extended{};
  const bool negative = value.mantissa < 0;
  const mpz_class m = abs(value.mantissa);
  const long e = bitLength(m) - 1 + value.exponent;
  long unit = std::max(e - 63, minUnitExponent);
  const long shift = unit - value.exponent;
  mpz_class q;
  if (shift <= 0) {
    q = shiftedLeft(m, -shift);
  } else {
    q = shiftedLeft(m, -shift);
    const mpz_class remainder = m - shiftedLeft(q, shift);
    const mpz_class half = shiftedLeft(mpz_class(1), shift - 1);
    if (remainder > half || (remainder == half && mpz_odd_p(q.get_mpz_t()) != 0)) ++q;
  }
  if (bitLength(q) > 64) {  // rounded up to the next power of two
    q >>= 1;
    ++unit;
  }
  std::uint64_t significand = 0;
  mpz_export(&significand, nullptr, 1, sizeof(significand), 0, 0, q.get_mpz_t());
  const long biased = (significand >> 63) != 0 ? unit + 63 + 16383 : 0;
  if (biased >= 0x7FFF) return Extended::fromParts(negative, 0x7FFF, Extended::integerBit);
  return Extended::fromParts(negative, static_cast<std::uint16_t>(biased), significand);
}

Extended roundQuotient(const mpz_class& numerator, const mpz_class& denominator, long exponent) {
  // A quotient of at least 66 bits, with a sticky bit below it for the remainder.
  const long shift = 66 + bitLength(denominator) - bitLength(abs(numerator));
  mpz_class q, r;
  const mpz_class scaled = shiftedLeft(abs(numerator), std::max(shift, 0L));
  const mpz_class divisor = shiftedLeft(denominator, std::max(-shift, 0L));
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), scaled.get_mpz_t(), divisor.get_mpz_t());
  q = 2 * q + (r != 0 ? 1 : 0);
  if (numerator < 0) q = -q;
  return roundDyadic(Dyadic{q, exponent - shift - 1});
}

Decision roundWithin(const mpz_class& a, const mpz_class& error, long exponent) {
  const mpz_class lo = a - error, hi = a + error;
  const Extended rl = roundDyadic(Dyadic{lo, exponent}), rh = roundDyadic(Dyadic{hi, exponent});
  const bool sameSign = (lo > 0 && hi > 0) || (lo < 0 && hi < 0);
  return Decision{rl, sameSign && rl == rh};
}

mpz_class ln2Fixed(long bits) {
  // ln 2 = 2 atanh(1/3) = sum of 2 / ((2k + 1) 3^(2k+1)). Each power errs by
  // at most 1 (the earlier error shrinks by 9), each term by 2, and the sum of
  // fewer than bits / 3 terms is cut by 32 guard bits: below 2 units.
  const long guarded = bits + 32;
  mpz_class power = shiftedLeft(mpz_class(2), guarded) / 3, sum = 0;
  for (unsigned long k = 0; power != 0; ++k) {
    sum += power / (2 * k + 1);
    power /= 9;
  }
  return shiftedLeft(sum, -32);
}

mpz_class log2SignificandFixed(std::uint64_t significand, long bits) {
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1) in [0, 1/3). With 64 guard bits:
  // s and s^2 err by 1 unit, the k-th odd power by at most k + 1, its quotient
  // by k + 2; fewer than (bits + 64) / 3 terms give an error below 2^15 units
  // of the guarded scale, doubled and divided by ln 2 below 2^17: after the
  // guard is cut, below 2 units.
  const long guarded = bits + 64;
  const mpz_class one = shiftedLeft(mpz_class(1), 63);
  mpz_class m;
  mpz_import(m.get_mpz_t(), 1, 1, sizeof(significand), 0, 0, &significand);
  const mpz_class p = m - one, q = m + one;
  const mpz_class s = shiftedLeft(p, guarded) / q;
  const mpz_class s2 = shiftedLeft(p * p, guarded) / (q * q);
  mpz_class power = s, sum = 0;
  for (unsigned long k = 0; power != 0; ++k) {
    sum += power / (2 * k + 1);
    power = shiftedLeft(power * s2, -guarded);
  }
  const mpz_class lnM = 2 * sum;
  return shiftedLeft(shiftedLeft(lnM, guarded) / ln2Fixed(guarded), -64);
}

mpz_class exp2m1Fixed(const Dyadic& x, long bits) {
  // e^w - 1 = sum of w^n / n! for w = x ln 2, |w| <= 0.7, with 64 guard bits:
  // w errs by 2 units, each term by 2 more than the shrunk earlier error, and
  // fewer than bits terms are summed: after the guard is cut, below 2 units.
  const long guarded = bits + 64;
  const mpz_class w = shiftedLeft(x.mantissa * ln2Fixed(guarded + 64), x.exponent - 64);
  mpz_class term = w, sum = w;
  for (unsigned long n = 2; term != 0; ++n) {
    term = shiftedLeft(term * w, -guarded);
    mpz_tdiv_q_ui(term.get_mpz_t(), term.get_mpz_t(), n);
    sum += term;
  }
  mpz_class r;
  mpz_fdiv_q_2exp(r.get_mpz_t(), sum.get_mpz_t(), 64);
  return r;
}

}  // namespace detail

using namespace detail;

namespace {

// The exponent of the leading bit of a finite non-zero value.
long leadingExponent(Extended x) {
  const Dyadic d = exactValue(x);
  return static_cast<long>(mpz_sizeinbase(d.mantissa.get_mpz_t(), 2)) - 1 + d.exponent;
}

}  // namespace

Rounded yLog2xReference(Extended y, Extended x, int precisionBits) {
  const Dyadic dx = exactValue(x), dy = exactValue(y);
  // x = significand * 2^(e - 63) with the significand normalised.
  const long length = static_cast<long>(mpz_sizeinbase(dx.mantissa.get_mpz_t(), 2));
  const mpz_class normalised = dx.mantissa << static_cast<mp_bitcnt_t>(64 - length);
  const long e = length - 1 + dx.exponent;
  std::uint64_t significand = 0;
  mpz_export(&significand, nullptr, 1, sizeof(significand), 0, 0, normalised.get_mpz_t());
  if (significand == Extended::integerBit) {
    // x = 1: the product y * (+0) is a zero of the sign of y.
    if (e == 0) return Rounded{Extended::fromParts(y.sign(), 0, 0), true};
    return Rounded{roundDyadic(Dyadic{dy.mantissa * e, dy.exponent}), true};
  }
  const long bits = precisionBits;
  const mpz_class log2x = mpz_class(e) * (mpz_class(1) << static_cast<mp_bitcnt_t>(bits)) +
                          log2SignificandFixed(significand, bits);
  const mpz_class error = abs(dy.mantissa) << 16;
  const Decision d = roundWithin(dy.mantissa * log2x, error, dy.exponent - bits);
  return Rounded{d.value, d.decided};
}

Rounded exp2m1Reference(Extended x, int precisionBits) {
  if (x.isZero()) return Rounded{x, true};
  const Dyadic dx = exactValue(x);
  const long lead = leadingExponent(x);
  if (lead >= 0) {  // |x| = 1
    return Rounded{x.sign() ? Extended::fromParts(true, 16382, Extended::integerBit) : x, true};
  }
  const long bits = precisionBits - lead;  // a relative precision of precisionBits
  const Decision d = roundWithin(exp2m1Fixed(dx, bits), mpz_class(1) << 10, -bits);
  return Rounded{d.value, d.decided};
}

PowerSteps powerReference(Extended base, Extended exponent) {
  PowerSteps steps;
  // A negative base needs an integral exponent; odd ones negate the result.
  bool negate = false;
  if (base.sign()) {
    const Dyadic dy = exactValue(exponent);
    negate = dy.exponent >= 0
                 ? dy.exponent == 0 && mpz_odd_p(dy.mantissa.get_mpz_t()) != 0
                 : mpz_scan1(dy.mantissa.get_mpz_t(), 0) == static_cast<mp_bitcnt_t>(-dy.exponent);
    base = Extended{base.significand, static_cast<std::uint16_t>(base.signExponent & 0x7FFF)};
  }
  const Rounded t = yLog2xReference(exponent, base);
  steps.t = t.value;
  steps.decided = t.decided;
  const Dyadic dt = exactValue(t.value);
  // |t| >= 32767.5, i.e. 2|t| >= 65535.
  if (abs(dt.mantissa) * 2 >= shiftedLeft(mpz_class(65535), -dt.exponent)) {
    steps.tooLarge = true;
    return steps;
  }
  // n = t rounded to an integer, ties to even; f = t - n.
  mpz_class n = dt.mantissa;
  if (dt.exponent < 0) {
    const mp_bitcnt_t shift = static_cast<mp_bitcnt_t>(-dt.exponent);
    mpz_class q, r;
    mpz_fdiv_q_2exp(q.get_mpz_t(), dt.mantissa.get_mpz_t(), shift);  // floor
    r = dt.mantissa - (q << shift);
    const mpz_class half = mpz_class(1) << (shift - 1);
    if (r > half || (r == half && mpz_odd_p(q.get_mpz_t()) != 0)) ++q;
    n = q;
  } else {
    n = dt.mantissa << static_cast<mp_bitcnt_t>(dt.exponent);
  }
  steps.n = roundDyadic(Dyadic{n, 0});
  const long scale = std::min(dt.exponent, 0L);
  const mpz_class f = shiftedLeft(dt.mantissa, dt.exponent - scale) - shiftedLeft(n, -scale);
  steps.f = roundDyadic(Dyadic{f, scale});
  // r = 1 + g, or its reciprocal.
  Dyadic r{1, 0};
  if (f != 0) {
    const Rounded g = exp2m1Reference(roundDyadic(Dyadic{abs(f), scale}));
    steps.g = g.value;
    steps.decided = steps.decided && g.decided;
    const Dyadic dg = exactValue(g.value);
    steps.r = roundDyadic(Dyadic{shiftedLeft(mpz_class(1), -dg.exponent) + dg.mantissa, dg.exponent});
    if (f < 0) {
      const Dyadic dr = exactValue(steps.r);
      steps.r = roundQuotient(shiftedLeft(mpz_class(1), -dr.exponent), dr.mantissa, 0);
    }
    r = exactValue(steps.r);
  } else {
    steps.r = roundDyadic(r);
  }
  steps.result = roundDyadic(Dyadic{negate ? -r.mantissa : r.mantissa, r.exponent + n.get_si()});
  return steps;
}

}  // namespace qroot::reference
