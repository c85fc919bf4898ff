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
#include "tests/exhaustive/sweep.h"
#include "tests/reference/transcendentalReference.h"
#include "tests/reference/transcendentalReferenceDetail.h"

namespace qroot::exhaustive {
namespace {

__extension__ typedef unsigned __int128 U128;

constexpr long fixedBits = 189;  // 2 log2(m) < 2 is kept as an integer times 2^-189

// A signed 256-bit value as magnitude (hi, lo) and sign.
struct Wide {
  U128 hi = 0, lo = 0;
};

int bitLength(const Wide& a) {
  const auto length128 = [](U128 v) {
    const std::uint64_t h = static_cast<std::uint64_t>(v >> 64), l = static_cast<std::uint64_t>(v);
    return h != 0 ? 128 - __builtin_clzll(h) : (l != 0 ? 64 - __builtin_clzll(l) : 0);
  };
  return a.hi != 0 ? 128 + length128(a.hi) : length128(a.lo);
}

Wide add(Wide a, U128 b) {
  const U128 lo = a.lo + b;
  return Wide{a.hi + (lo < a.lo ? 1 : 0), lo};
}
Wide subtract(Wide a, U128 b) {  // a >= b
  return Wide{a.hi - (a.lo < b ? 1 : 0), a.lo - b};
}
Wide subtractWide(Wide a, Wide b) {  // a >= b
  return Wide{a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}
bool lessWide(Wide a, Wide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
// Bits [from, from + 64) of a, from >= 0.
std::uint64_t bitsAt(const Wide& a, int from) {
  if (from >= 128) return static_cast<std::uint64_t>(a.hi >> (from - 128));
  if (from == 0) return static_cast<std::uint64_t>(a.lo);
  return static_cast<std::uint64_t>((a.lo >> from) | (a.hi << (128 - from)));
}
// The bits of a below position p.
Wide lowBits(const Wide& a, int p) {
  if (p >= 128) {
    const U128 mask = p - 128 >= 128 ? ~U128{0} : ((U128{1} << (p - 128)) - 1);
    return Wide{a.hi & mask, a.lo};
  }
  return Wide{0, a.lo & ((U128{1} << p) - 1)};
}
Wide powerOfTwo(int p) { return p >= 128 ? Wide{U128{1} << (p - 128), 0} : Wide{0, U128{1} << p}; }

// t = S * 2^-189 rounded to 64 bits, S given with a sign and within `error`
// units of the exact value; nothing when the bound straddles a half-unit or a
// binade boundary.
struct TValue {
  bool negative;
  std::uint64_t significand;  // normalised
  int exponent;               // t = significand * 2^(exponent - 63)
};
bool roundT(bool negative, const Wide& s, U128 error, TValue& out) {
  const int length = bitLength(s);
  if (length < 66) return false;
  const Wide top = powerOfTwo(length - 1);
  if (lessWide(subtract(s, error), top) || bitLength(add(s, error)) != length) return false;
  const int p = length - 64;
  const Wide rest = lowBits(s, p), half = powerOfTwo(p - 1);
  // |rest - half| must exceed the error.
  const Wide distance = lessWide(rest, half) ? subtractWide(half, rest) : subtractWide(rest, half);
  if (!lessWide(Wide{0, error}, distance)) return false;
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
    std::printf("power(b, 2) mismatch: b = %08X: expected %04X:%016llX, got %04X:%016llX\n", bits,
                expected.signExponent, static_cast<unsigned long long>(expected.significand),
                actual.signExponent, static_cast<unsigned long long>(actual.significand));
}

// Every b whose normalised significand is (2^23 + fraction) / 2^23.
void sweepSignificand(std::uint32_t fraction, Shared& shared) {
  const Extended two = Extended::fromParts(false, Extended::exponentBias + 1, Extended::integerBit);
  const std::uint64_t significand = (std::uint64_t{0x800000} | fraction) << 40;
  // A = 2 log2(m) * 2^189, within 2 units (the 256-bit value errs by less than 2^16 units of 2^-256).
  const mpz_class log2m = reference::detail::log2SignificandFixed(significand, 256);
  mpz_class a = log2m >> (256 - fixedBits - 1);
  U128 aWords[2] = {0, 0};
  mpz_export(aWords, nullptr, -1, sizeof(U128), 0, 0, a.get_mpz_t());
  const Wide twoLog2m{aWords[1], aWords[0]};
  const U128 error = fraction == 0 ? 0 : 2;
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
    const Wide whole{static_cast<U128>(static_cast<std::uint64_t>(2 * (k < 0 ? -k : k))) << (fixedBits - 128),
                     0};
    bool negative = k < 0;
    Wide s;
    if (!negative) {
      s = Wide{whole.hi + twoLog2m.hi + ((whole.lo + twoLog2m.lo) < whole.lo ? 1 : 0),
               whole.lo + twoLog2m.lo};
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
      const U128 sig = t.significand;
      U128 integer = q >= 128 ? 0 : sig >> q;
      const U128 rest = q >= 128 ? sig : sig & ((U128{1} << q) - 1);
      const U128 half = U128{1} << (q - 1);
      const bool up = rest > half || (rest == half && (integer & 1) != 0);
      if (up) ++integer;
      const U128 fMagnitude = up ? (U128{1} << q) - rest : rest;
      n = static_cast<std::int64_t>(integer);
      if (fMagnitude == 0) {
        r = Extended::fromParts(false, Extended::exponentBias, Extended::integerBit);
      } else {
        const std::uint64_t fm = static_cast<std::uint64_t>(fMagnitude);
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
