// The Extended square root against an exact big-integer reference, on every
// machine (the x87 cross-check runs only where there is an x87): random
// operands of both exponent parities and denormals, and operands whose roots
// lie next to an integer or next to a half-way point, where the fast rounding
// decision must hand over to the exact correction.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith/operations.h"
#include "tests/support/disagreements.h"
#include "tests/support/hexText.h"

namespace qroot::arith {
namespace {

mpz_class toMpz(std::uint64_t a) {
  mpz_class r;
  mpz_import(r.get_mpz_t(), 1, 1, sizeof a, 0, 0, &a);
  return r;
}

std::uint64_t toWord(const mpz_class& a) {
  std::uint64_t r = 0;
  mpz_export(&r, nullptr, 1, sizeof r, 0, 0, a.get_mpz_t());
  return r;
}

mpz_class powerOfTwo(unsigned long k) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 2, k);
  return r;
}

struct Rounded {
  Extended value;
  ExceptionFlags flags;
};

// The square root of a positive finite operand, rounded to nearest, ties to
// even: the exact integer root of significand * 2^L, with L of the exponent's
// parity and large enough that the root has far more than 64 bits, its
// remainder telling whether anything lies below it.
Rounded referenceRoot(Extended a) {
  const long exponent = (a.biasedExponent() == 0 ? 1 : a.biasedExponent()) - 16383 - 63;  // of the last bit
  const long shift = 200 + (exponent & 1);
  const mpz_class radicand = toMpz(a.significand) * powerOfTwo(static_cast<unsigned long>(shift));
  mpz_class root, remainder;
  mpz_sqrtrem(root.get_mpz_t(), remainder.get_mpz_t(), radicand.get_mpz_t());
  // sqrt(a) = sqrt(radicand) * 2^((exponent - shift) / 2); keep 64 bits of the root.
  const auto dropped = static_cast<unsigned long>(mpz_sizeinbase(root.get_mpz_t(), 2) - 64);
  mpz_class kept = root >> dropped;
  const mpz_class below = root - (kept << dropped), half = powerOfTwo(dropped - 1);
  const bool inexact = below != 0 || remainder != 0;
  if (below > half || (below == half && (remainder != 0 || mpz_odd_p(kept.get_mpz_t()) != 0))) ++kept;
  long lastBit = static_cast<long>(dropped) + (exponent - shift) / 2;
  if (kept == powerOfTwo(64)) {
    kept >>= 1;
    ++lastBit;
  }
  ExceptionFlags flags = (inexact ? flag::precision : ExceptionFlags{0}) |
                         (a.biasedExponent() == 0 ? flag::denormal : ExceptionFlags{0});
  return {Extended{toWord(kept), static_cast<std::uint16_t>(lastBit + 63 + 16383)}, flags};
}

class SquareRootCheck {
 public:
  explicit SquareRootCheck(const char* what) : disagreements_(what, "the exact root") {}

  void operator()(Extended a) {
    ExceptionFlags flags = 0;
    const Extended mine = squareRoot(a, flags);
    const Rounded expected = referenceRoot(a);
    disagreements_.check(mine == expected.value && flags == expected.flags, [&] {
      return hexText(a) + ": ours " + hexText(mine) + " [" + flagsText(flags) + "], exact " +
             hexText(expected.value) + " [" + flagsText(expected.flags) + "]";
    });
  }

 private:
  testing::Disagreements disagreements_;
};

TEST(ExtendedSquareRoot, MatchesTheExactRootOnRandomOperands) {
  SquareRootCheck check("random square root");
  std::mt19937_64 random(21);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    if (i % 16 == 0) {  // a denormal or pseudo-denormal
      const std::uint64_t significand = bits >> (random() % 64);
      if (significand != 0) check(Extended{significand, 0});
    } else {
      check(Extended{bits | Extended::integerBit, static_cast<std::uint16_t>(1 + random() % 0x7FFE)});
    }
  }
  // The ends: the smallest and largest significands at both parities.
  static constexpr std::uint16_t exponents[] = {1, 2, 0x3FFE, 0x3FFF, 0x7FFD, 0x7FFE};
  static constexpr std::uint64_t significands[] = {Extended::integerBit, Extended::integerBit + 1,
                                                   ~std::uint64_t{0}, ~std::uint64_t{0} - 1};
  for (const std::uint16_t exponent : exponents) {
    for (const std::uint64_t significand : significands) {
      check(Extended{significand, exponent});
    }
  }
}

// A w with w^2 = c modulo 2^bits for an odd c = 1 modulo 8, one bit at a time:
// a root modulo 2^i that misses modulo 2^(i+1) is mended by adding 2^(i-1).
mpz_class rootModuloPowerOfTwo(const mpz_class& c, unsigned long bits) {
  mpz_class w = 1;
  for (unsigned long i = 3; i < bits; ++i) {
    const mpz_class miss = w * w - c;
    if (mpz_tstbit(miss.get_mpz_t(), i) != 0) w += powerOfTwo(i - 1);
  }
  return w;
}

// Significands m such that m * 2^bits = w^2 - c for an integer w, each with
// the exponent parity that makes m * 2^bits the radicand of the root (bits 63
// or 64, shifted by 2 for a root next to a half-way point: (w / 2)^2 = radicand
// + c / 4 with w odd). With |c| small the root lies within |c| / 2^64 of w or
// of w / 2.
struct NearCase {
  Extended operand;
  mpz_class target;  // the integer w, or w / 2 as w scaled by 2^63
};

std::vector<NearCase> nearBoundaries(bool halfWay, std::mt19937_64& random, int count) {
  std::vector<NearCase> cases;
  while (static_cast<int>(cases.size()) < count) {
    // c = 1 modulo 8, negative about half the time, and up to 2^43 in size.
    const mpz_class eighth = toMpz(random() >> (24 + random() % 40));
    const mpz_class c = random() % 2 != 0 ? mpz_class(8 * eighth + 1) : mpz_class(1 - 8 * (eighth + 1));
    // The radicand m * 2^63 or m * 2^64.
    const auto radicandShift = static_cast<unsigned long>(63 + random() % 2);
    const unsigned long bits = radicandShift + (halfWay ? 2 : 0);
    const mpz_class root = rootModuloPowerOfTwo(c, bits);
    // Every w = +-root modulo 2^(bits - 1) that makes m a normalised significand.
    const mpz_class modulus = powerOfTwo(bits - 1);
    for (const mpz_class& base : {mpz_class(root % modulus), mpz_class(modulus - root % modulus)}) {
      for (mpz_class w = base; w * w < powerOfTwo(bits + 64) + c; w += modulus) {
        const mpz_class m = (w * w - c) >> bits;
        if (m < powerOfTwo(63) || m >= powerOfTwo(64)) continue;
        // Biased exponent odd for m * 2^63, even for m * 2^64; anywhere in the range.
        const auto exponent = static_cast<std::uint16_t>(2 + 2 * (random() % 0x3FFD) - (radicandShift == 63));
        const mpz_class target = halfWay ? mpz_class(w << 62) : mpz_class(w << 63);
        cases.push_back({Extended{toWord(m), exponent}, target});
      }
    }
  }
  return cases;
}

// The root scaled by 2^63, floored, lies within 2^43 of its target (2^-20 of
// the root's last place): inside the margin in which the fast decision hands
// over, so that the cases test the handover.
bool nextToItsTarget(const NearCase& c) {
  const Extended a = c.operand;
  const mpz_class radicand = toMpz(a.significand) << (189 + ((a.biasedExponent() & 1) == 0 ? 1 : 0));
  mpz_class root;
  mpz_sqrt(root.get_mpz_t(), radicand.get_mpz_t());
  const mpz_class distance = abs(root - c.target);
  return distance < powerOfTwo(43);
}

TEST(ExtendedSquareRoot, MatchesTheExactRootNextToIntegersAndHalfWayPoints) {
  std::mt19937_64 random(22);
  for (const bool halfWay : {false, true}) {
    SquareRootCheck check(halfWay ? "half-way square root" : "near-integer square root");
    for (const NearCase& c : nearBoundaries(halfWay, random, 20000)) {
      ASSERT_TRUE(nextToItsTarget(c)) << hexText(c.operand);
      check(c.operand);
    }
  }
  // Exact squares: w = v * 2^32 has w^2 = v^2 * 2^64, the radicand of the
  // significand v^2 (even biased exponent) or 2 v^2 (odd).
  SquareRootCheck check("exact square root");
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t v = (random() >> 32) | 0x80000000u;
    const std::uint64_t square = v * v;
    const bool even = (square >> 63) != 0;
    const auto exponent = static_cast<std::uint16_t>(2 + 2 * (random() % 0x3FFE) - (even ? 0 : 1));
    check(Extended{even ? square : square << 1, exponent});
  }
}

}  // namespace
}  // namespace qroot::arith
