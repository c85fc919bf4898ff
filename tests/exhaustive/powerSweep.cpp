// power(b, 2) for every finite Single b against the reference steps.
//
// The reference is arranged to share work across operands without changing
// what it computes. Every finite non-zero b is +-m * 2^k with m = M / 2^63 one
// of the 2^23 significands of the normal Singles (a denormal b normalises onto
// one of them), so, per significand:
//   - log2(m) is computed once, to 256 bits (the big-integer reference), and
//     t = 2k + 2 log2(m) is rounded for each k from that value with its error
//     bound (falling back on the full reference when the bound cannot decide);
//   - f = t - n takes only a few distinct values (one per binade of t), so
//     r = 2^|f| (or 1 / 2^|f| for f < 0), rounded step by step by the
//     reference, is kept per f;
//   - b^2 = r * 2^n, exact, and the sign of b does not enter.
// The program's power(b, 2) is run for every b, both signs, and compared: its
// pure core, the same steps without the Solver's bookkeeping (the position
// count and the unit's settings are one shared state, not for many threads).
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "arith/operations.h"
#include "arith/power.h"
#include "arith/primitives.h"
#include "tests/exhaustive/sweep.h"
#include "tests/reference/transcendentalReference.h"
#include "tests/reference/transcendentalReferenceDetail.h"
#include "tests/support/gmpWords.h"
#include "tests/support/hexText.h"

namespace qroot::exhaustive {
namespace {

using arith::UInt128;

constexpr long fixedBits = 189;  // 2 log2(m) < 2 is kept as an integer times 2^-189

// A 256-bit magnitude as two 128-bit halves, on the wide-integer primitives.
struct Wide {
  UInt128 hi, lo;
};

constexpr UInt128 one128{0, 1};

int bitLength128(UInt128 v) {
  return v.hi != 0 ? 128 - arith::countLeadingZeros64(v.hi) : 64 - arith::countLeadingZeros64(v.lo);
}
int bitLength(const Wide& a) { return a.hi != UInt128{} ? 128 + bitLength128(a.hi) : bitLength128(a.lo); }

Wide addWide(Wide a, Wide b) {
  const UInt128 lo = arith::add128(a.lo, b.lo);
  return Wide{arith::add128(arith::add128(a.hi, b.hi), arith::lessThan128(lo, a.lo) ? one128 : UInt128{}),
              lo};
}
Wide subtractWide(Wide a, Wide b) {  // a >= b
  const UInt128 borrow = arith::lessThan128(a.lo, b.lo) ? one128 : UInt128{};
  return Wide{arith::subtract128(arith::subtract128(a.hi, b.hi), borrow), arith::subtract128(a.lo, b.lo)};
}
bool lessWide(Wide a, Wide b) {
  return arith::lessThan128(a.hi, b.hi) || (a.hi == b.hi && arith::lessThan128(a.lo, b.lo));
}
// Bits [from, from + 64) of a, 0 <= from < 192.
std::uint64_t bitsAt(const Wide& a, int from) {
  if (from >= 128) return arith::shiftRight128(a.hi, from - 128).lo;
  if (from == 0) return a.lo.lo;
  return arith::shiftRight128(a.lo, from).lo | arith::shiftLeft128(a.hi, 128 - from).lo;
}
// The bits of v below position p, 0 <= p <= 128.
UInt128 lowBits128(UInt128 v, int p) {
  if (p >= 128) return v;
  if (p >= 64) return UInt128{v.hi & ((std::uint64_t{1} << (p - 64)) - 1), v.lo};
  return UInt128{0, v.lo & ((std::uint64_t{1} << p) - 1)};
}
// The bits of a below position p, 0 <= p <= 256.
Wide lowBits(const Wide& a, int p) {
  return p >= 128 ? Wide{lowBits128(a.hi, p - 128), a.lo} : Wide{UInt128{}, lowBits128(a.lo, p)};
}
// 2^p, 0 <= p < 256.
Wide powerOfTwo(int p) {
  return p >= 128 ? Wide{arith::shiftLeft128(one128, p - 128), UInt128{}}
                  : Wide{UInt128{}, arith::shiftLeft128(one128, p)};
}

// t = S * 2^-189 rounded to 64 bits, S given with a sign and within `error`
// units of the exact value; nothing when the bound straddles a half-unit or a
// binade boundary.
struct TValue {
  bool negative;
  std::uint64_t significand;  // normalised
  int exponent;               // t = significand * 2^(exponent - 63)
};
bool roundT(bool negative, const Wide& s, std::uint64_t error, TValue& out) {
  const int length = bitLength(s);
  if (length < 66) return false;
  const Wide top = powerOfTwo(length - 1), errorWide{UInt128{}, UInt128{0, error}};
  if (lessWide(subtractWide(s, errorWide), top) || bitLength(addWide(s, errorWide)) != length) return false;
  const int p = length - 64;
  const Wide rest = lowBits(s, p), half = powerOfTwo(p - 1);
  // |rest - half| must exceed the error.
  const Wide distance = lessWide(rest, half) ? subtractWide(half, rest) : subtractWide(rest, half);
  if (!lessWide(errorWide, distance)) return false;
  std::uint64_t significand = bitsAt(s, p);
  int exponent = length - 1 - static_cast<int>(fixedBits);
  if (!lessWide(rest, half)) {
    if (++significand == 0) {
      significand = Extended::integerBit;
      ++exponent;
    }
  }
  out = TValue{negative, significand, exponent};
  return true;
}

// r after steps 5 and 6 for one f (|f| as an Extended), by the reference.
struct RForF {
  Extended fAbs;
  bool negative;
  Extended r;
};
Extended referenceR(Extended fAbs, bool negative, bool& decided) {
  using namespace reference::detail;
  const reference::Rounded g = reference::exp2m1Reference(fAbs);
  decided = decided && g.decided;
  const Dyadic dg = exactValue(g.value);
  Extended r = roundDyadic(
      Dyadic{(mpz_class(1) << static_cast<mp_bitcnt_t>(-dg.exponent)) + dg.mantissa, dg.exponent});
  if (negative) {
    const Dyadic dr = exactValue(r);
    r = roundQuotient(mpz_class(1) << static_cast<mp_bitcnt_t>(-dr.exponent), dr.mantissa, 0);
  }
  return r;
}

struct Shared {
  std::atomic<std::uint32_t> nextFraction{0};
  std::atomic<std::uint64_t> passed{0}, failed{0}, fallbacks{0};
  std::mutex reportMutex;
  int reported = 0;
};

void report(Shared& shared, std::uint32_t bits, Extended expected, Extended actual) {
  const std::lock_guard<std::mutex> lock(shared.reportMutex);
  if (shared.reported++ < 10)
    std::printf("power(b, 2) mismatch: b = %s: expected %s, got %s\n", arith::hexText(Single{bits}).c_str(),
                arith::hexText(expected).c_str(), arith::hexText(actual).c_str());
}

// Every b whose normalised significand is (2^23 + fraction) / 2^23.
void sweepSignificand(std::uint32_t fraction, Shared& shared) {
  const Extended two = Extended::fromParts(false, Extended::exponentBias + 1, Extended::integerBit);
  const std::uint64_t significand = (std::uint64_t{0x800000} | fraction) << 40;
  // A = 2 log2(m) * 2^189, within 2 units (the 256-bit value errs by less than 2^16 units of 2^-256).
  const mpz_class log2m = reference::detail::log2SignificandFixed(significand, 256);
  const mpz_class a = log2m >> (256 - fixedBits - 1);
  std::uint64_t aWords[4];
  testing::toWords(a, aWords, 4);
  const Wide twoLog2m{UInt128{aWords[3], aWords[2]}, UInt128{aWords[1], aWords[0]}};
  const std::uint64_t error = fraction == 0 ? 0 : 2;
  std::vector<RForF> cache;
  std::uint64_t passed = 0, failed = 0, fallbacks = 0;
  // The exponents k of b = m * 2^k: the normal range, and the denormals that
  // normalise onto this significand (as many as it has trailing zero bits).
  const int trailingZeros = fraction == 0 ? 23 : __builtin_ctz(0x800000u | fraction);
  for (int k = -126 - trailingZeros; k <= 127; ++k) {
    // The Single patterns of +-m * 2^k.
    std::uint32_t bits;
    if (k >= -126) {
      bits = (static_cast<std::uint32_t>(k + 127) << 23) | fraction;
    } else {
      bits = (0x800000u | fraction) >> (-126 - k);
    }
    // S = 2k * 2^189 + A, with its sign.
    const Wide whole{
        arith::shiftLeft128(UInt128{0, static_cast<std::uint64_t>(2 * (k < 0 ? -k : k))}, fixedBits - 128),
        UInt128{}};
    bool negative = k < 0;
    Wide s;
    if (!negative) {
      s = addWide(whole, twoLog2m);
    } else if (lessWide(twoLog2m, whole)) {
      s = subtractWide(whole, twoLog2m);
    } else {
      negative = false;
      s = subtractWide(twoLog2m, whole);
    }
    TValue t{};
    bool decided = true;
    if (!roundT(negative, s, error, t)) {
      ++fallbacks;
      const Extended base =
          Extended::fromParts(false, static_cast<std::uint16_t>(k + Extended::exponentBias), significand);
      const reference::Rounded direct = reference::yLog2xReference(two, base);
      decided = direct.decided;
      t = TValue{direct.value.sign(), direct.value.significand,
                 direct.value.biasedExponent() - Extended::exponentBias};
    }
    // n = t to the nearest integer (ties to even), f = t - n; t has q = 63 - e fraction bits.
    const int q = 63 - t.exponent;
    std::int64_t n;
    Extended r;
    if (t.significand == 0) {  // b = 1: t = 0
      n = 0;
      r = Extended::fromParts(false, Extended::exponentBias, Extended::integerBit);
    } else if (q <= 0) {
      n = static_cast<std::int64_t>(t.significand << -q);
      r = Extended::fromParts(false, Extended::exponentBias, Extended::integerBit);
    } else {
      const UInt128 sig{0, t.significand};
      UInt128 integer = q >= 128 ? UInt128{} : arith::shiftRight128(sig, q);
      const UInt128 rest = lowBits128(sig, q);
      const UInt128 half = arith::shiftLeft128(one128, q - 1);
      const bool up = arith::lessThan128(half, rest) || (rest == half && (integer.lo & 1) != 0);
      if (up) integer = arith::add128(integer, one128);
      const UInt128 fMagnitude = up ? arith::subtract128(arith::shiftLeft128(one128, q), rest) : rest;
      n = static_cast<std::int64_t>(integer.lo);
      if (fMagnitude == UInt128{}) {
        r = Extended::fromParts(false, Extended::exponentBias, Extended::integerBit);
      } else {
        const std::uint64_t fm = fMagnitude.lo;
        const int shift = __builtin_clzll(fm);
        const Extended fAbs = Extended::fromParts(
            false, static_cast<std::uint16_t>(Extended::exponentBias + 63 - shift - q), fm << shift);
        const bool fNegative = t.negative != up;
        bool found = false;
        for (const RForF& c : cache) {
          if (c.fAbs == fAbs && c.negative == fNegative) {
            r = c.r;
            found = true;
            break;
          }
        }
        if (!found) {
          r = referenceR(fAbs, fNegative, decided);
          cache.push_back(RForF{fAbs, fNegative, r});
        }
      }
      if (t.negative) n = -n;
    }
    const Extended expected =
        Extended::fromParts(false, static_cast<std::uint16_t>(r.biasedExponent() + n), r.significand);
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      arith::ExceptionFlags flags = 0;
      const Extended b = arith::loadSingle(Single{bits | sign}, flags);
      const arith::PowerOutcome outcome = arith::powerCore(b, two, flags);
      const Extended actual =
          outcome.condition == arith::PowerCondition::None ? outcome.value : indefiniteNaN;
      if (decided && actual == expected) {
        ++passed;
      } else {
        ++failed;
        report(shared, bits | sign, expected, actual);
      }
    }
  }
  shared.passed += passed;
  shared.failed += failed;
  shared.fallbacks += fallbacks;
}

}  // namespace

SweepTotals sweepPowerSquare(unsigned threads) {
  Shared shared;
  // The zeros: +0 whatever the sign.
  for (const std::uint32_t bits : {0u, 0x80000000u}) {
    arith::ExceptionFlags flags = 0;
    const Extended r = arith::powerCore(arith::loadSingle(Single{bits}, flags),
                                        Extended::fromParts(false, 0x4000, Extended::integerBit), flags)
                           .value;
    if (r == Extended{}) {
      ++shared.passed;
    } else {
      ++shared.failed;
      report(shared, bits, Extended{}, r);
    }
  }
  constexpr std::uint32_t chunk = 256, fractions = 1u << 23;
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back([&shared] {
      for (;;) {
        const std::uint32_t first = shared.nextFraction.fetch_add(chunk);
        if (first >= fractions) return;
        for (std::uint32_t f = first; f < first + chunk; ++f) sweepSignificand(f, shared);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  std::printf("power(b, 2): %llu of the values of t were rounded by the full reference\n",
              static_cast<unsigned long long>(shared.fallbacks.load()));
  return SweepTotals{shared.passed.load(), shared.failed.load()};
}

}  // namespace qroot::exhaustive
