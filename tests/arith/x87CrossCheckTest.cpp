// Every basic Extended operation against the real x87 unit (control word 0x037F:
// all exceptions masked, precision 64 bits, round to nearest): value bits and
// the six status flags must be equal, for table operands crossed with table
// operands and for seeded random operands over all encodings.
//
// The environment variable QROOT_X87_CASES sets the number of random cases per
// operation (default 400000) for longer runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "arith/operations.h"
#include "arith/primitives.h"
#include "tests/arith/extendedCases.h"
#include "tests/support/disagreements.h"
#include "tests/support/hexText.h"
#include "tests/x87/x87.h"

namespace qroot::arith {
namespace {

#ifdef QROOT_HAVE_X87

long randomCases() {
  const char* text = std::getenv("QROOT_X87_CASES");
  return text != nullptr ? std::atol(text) : 400000;
}

using testing::Disagreements;

std::string outcome(const char* side, const std::string& value, ExceptionFlags flags) {
  return std::string(side) + " " + value + " [" + flagsText(flags) + "]";
}

using Binary = Extended (*)(Extended, Extended, ExceptionFlags&);
using HardwareBinary = x87::Result<Extended> (*)(Extended, Extended, std::uint16_t);

void crossCheckBinary(const char* name, Binary software, HardwareBinary hardware, std::uint64_t seed) {
  Disagreements disagreements(name, "the x87");
  const auto one = [&](Extended a, Extended b) {
    ExceptionFlags flags = 0;
    const Extended mine = software(a, b, flags);
    const x87::Result<Extended> theirs = hardware(a, b, x87::maskedControlWord);
    disagreements.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(a) + ", " + hexText(b) + ": " + outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
  };
  const std::vector<Extended> table = cases::tableOperands();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i % 5; j < table.size(); j += 5) one(table[i], table[j]);
  }
  cases::OperandGenerator generator(seed);
  for (long i = randomCases(); i > 0; --i) {
    const Extended a = generator.any();
    const Extended b = generator.near(a);
    if (generator.below(2) != 0) {
      one(a, b);
    } else {
      one(b, a);
    }
  }
}

using Unary = Extended (*)(Extended, ExceptionFlags&);
using HardwareUnary = x87::Result<Extended> (*)(Extended, std::uint16_t);

// `qualifier` is the flag of our own beyond the status word that the operation
// raises exactly when `qualifies` holds; the hardware has no such flag.
void crossCheckUnary(const char* name, Unary software, HardwareUnary hardware, std::uint64_t seed,
                     ExceptionFlags qualifier = 0, bool (*qualifies)(Extended) = nullptr,
                     const std::vector<Extended>& extra = {}) {
  Disagreements disagreements(name, "the x87");
  const auto one = [&](Extended a) {
    ExceptionFlags flags = 0;
    const Extended mine = software(a, flags);
    const x87::Result<Extended> theirs = hardware(a, x87::maskedControlWord);
    const bool qualified = qualifier == 0 || ((flags & qualifier) != 0) == qualifies(a);
    const ExceptionFlags status = flags & flag::statusWord;
    disagreements.check(mine == theirs.value && status == theirs.flags && qualified, [&] {
      return hexText(a) + ": " + outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
  };
  for (const Extended a : cases::tableOperands()) one(a);
  for (const Extended a : extra) one(a);
  cases::OperandGenerator generator(seed);
  for (long i = randomCases() * 2; i > 0; --i) one(generator.any());
}

// Exact squares q^2 of integers q < 2^32 at any scale, and their neighbours one
// unit away: square roots that are exact, or miss exactness by the least.
std::vector<Extended> squaresAndNeighbours(std::uint64_t seed) {
  std::vector<Extended> squares;
  cases::OperandGenerator generator(seed);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t q = (generator.bits() >> generator.below(32)) | 1u;
    const std::uint64_t square = (q & 0xFFFFFFFFu) * (q & 0xFFFFFFFFu);
    if (square == 0) continue;
    const int shift = countLeadingZeros64(square);
    const std::uint64_t significand = square << shift;
    // The value's power of two must be even: an exponent field of the parity of the shift.
    const auto exponent =
        static_cast<std::uint16_t>(2 + 2 * generator.below(0x3FFD) - static_cast<std::uint64_t>(shift % 2));
    const std::uint64_t neighbour = significand + (generator.below(2) != 0 ? 1 : std::uint64_t{0} - 1);
    squares.push_back(Extended{significand, exponent});
    if ((neighbour >> 63) != 0) squares.push_back(Extended{neighbour, exponent});
  }
  return squares;
}

TEST(X87CrossCheck, Add) { crossCheckBinary("add", add, x87::fadd, 1); }
TEST(X87CrossCheck, Subtract) { crossCheckBinary("subtract", subtract, x87::fsub, 2); }
TEST(X87CrossCheck, Multiply) { crossCheckBinary("multiply", multiply, x87::fmul, 3); }
TEST(X87CrossCheck, Divide) { crossCheckBinary("divide", divide, x87::fdiv, 4); }

// Sums where the alignment, the cancellation and the rounding change: exponents
// 0, 1, 2, 62, 63, 64 and 65 places apart (the last ones shift bits of the
// smaller operand out of the sum's 128 bits), the larger one near the ends of
// the range, significands equal or a few units apart (cancellation, ties,
// carries), or ending in zeros (exact sums and ties).
TEST(X87CrossCheck, AddAndSubtractAtTheAlignmentsEdges) {
  Disagreements disagreements("add and subtract", "the x87");
  cases::OperandGenerator generator(13);
  static constexpr std::uint16_t exponents[] = {0x0040, 0x0041, 0x007F, 0x3FFF,
                                                0x7FBC, 0x7FBD, 0x7FBE, 0x7FFC};
  static constexpr int distances[] = {0, 1, 2, 62, 63, 64, 65};
  for (long i = randomCases(); i > 0; --i) {
    const int exponent = exponents[generator.below(std::size(exponents))];
    const int distance = distances[generator.below(std::size(distances))];
    const auto endingInZeros = [&](std::uint64_t s) {
      return generator.below(3) != 0
                 ? s
                 : (s & (~std::uint64_t{0} << generator.below(64))) | Extended::integerBit;
    };
    const std::uint64_t significand = endingInZeros(generator.normalSignificand());
    std::uint64_t other =
        generator.below(2) != 0 ? significand : endingInZeros(generator.normalSignificand());
    if (generator.below(2) != 0) other = (other + generator.below(16) - 8) | Extended::integerBit;
    const auto sign = [&] { return generator.below(2) != 0 ? 0x8000u : 0u; };
    Extended a{significand, static_cast<std::uint16_t>(sign() | static_cast<unsigned>(exponent))};
    Extended b{other, static_cast<std::uint16_t>(sign() | static_cast<unsigned>(exponent - distance))};
    if (generator.below(2) != 0) std::swap(a, b);
    ExceptionFlags flags = 0;
    const bool adding = generator.below(2) != 0;
    const Extended mine = adding ? add(a, b, flags) : subtract(a, b, flags);
    const x87::Result<Extended> theirs = adding ? x87::fadd(a, b) : x87::fsub(a, b);
    disagreements.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(a) + (adding ? " + " : " - ") + hexText(b) + ": " +
             outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
  }
}

// Quotients at the ends of the exponent range: the quotient's exponent field
// before the halving at and next to the ends of 1..0x7FFD (so results that
// underflow, stay just normal, or overflow), with the divisor's field at the
// ends of the normal range and in its middle, and significands equal or a few
// units apart (halved or not, exact or not).
TEST(X87CrossCheck, DivideAtTheExponentRangesEnds) {
  Disagreements disagreements("divide", "the x87");
  cases::OperandGenerator generator(14);
  static constexpr std::int32_t quotientExponents[] = {-1, 0, 1, 2, 0x3FFF, 0x7FFC, 0x7FFD, 0x7FFE, 0x7FFF};
  static constexpr std::int32_t divisorExponents[] = {1, 2, 0x3FFF, 0x7FFD, 0x7FFE};
  for (long i = randomCases(); i > 0; --i) {
    const std::int32_t quotientExponent = quotientExponents[generator.below(std::size(quotientExponents))];
    const std::int32_t divisorExponent = divisorExponents[generator.below(std::size(divisorExponents))];
    const std::int32_t dividendExponent = quotientExponent - (Extended::exponentBias - 1) + divisorExponent;
    if (dividendExponent < 1 || dividendExponent > 0x7FFE) continue;
    const std::uint64_t significand = generator.normalSignificand();
    std::uint64_t other = generator.below(2) != 0 ? significand : generator.normalSignificand();
    if (generator.below(2) != 0) other = (other + generator.below(16) - 8) | Extended::integerBit;
    const auto sign = [&] { return generator.below(2) != 0 ? 0x8000u : 0u; };
    const Extended a{significand,
                     static_cast<std::uint16_t>(sign() | static_cast<unsigned>(dividendExponent))};
    const Extended b{other, static_cast<std::uint16_t>(sign() | static_cast<unsigned>(divisorExponent))};
    ExceptionFlags flags = 0;
    const Extended mine = divide(a, b, flags);
    const x87::Result<Extended> theirs = x87::fdiv(a, b);
    disagreements.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(a) + " / " + hexText(b) + ": " + outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
  }
}

TEST(X87CrossCheck, SquareRoot) {
  const auto belowZero = [](Extended a) {
    return a.sign() && !a.isZero() && !a.isNaN() && !a.isUnsupported();
  };
  crossCheckUnary("squareRoot", squareRoot, x87::fsqrt, 6, flag::negativeSquareRoot, belowZero,
                  squaresAndNeighbours(12));
}

TEST(X87CrossCheck, Compare) {
  Disagreements disagreements("compare", "the x87");
  const auto one = [&](Extended a, Extended b) {
    ExceptionFlags flags = 0;
    const Relation mine = compare(a, b, flags);
    const x87::Result<Relation> theirs = x87::fcom(a, b, x87::maskedControlWord);
    disagreements.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(a) + ", " + hexText(b) + ": " +
             outcome("ours", std::to_string(static_cast<int>(mine)), flags) + ", " +
             outcome("x87", std::to_string(static_cast<int>(theirs.value)), theirs.flags);
    });
  };
  const std::vector<Extended> table = cases::tableOperands();
  for (const Extended a : table) {
    for (const Extended b : table) one(a, b);
  }
  cases::OperandGenerator generator(8);
  for (long i = randomCases(); i > 0; --i) {
    const Extended a = generator.any();
    one(a, generator.near(a));
  }
}

// The integer n as an Extended, for the hardware's FSCALE.
Extended extendedInteger(std::int32_t n) {
  if (n == 0) return Extended{};
  const std::uint64_t magnitude =
      n < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) : static_cast<std::uint64_t>(n);
  const int shift = countLeadingZeros64(magnitude);
  return Extended::fromParts(n < 0, static_cast<std::uint16_t>(Extended::exponentBias + 63 - shift),
                             magnitude << shift);
}

TEST(X87CrossCheck, ScaleByPowerOfTwo) {
  Disagreements disagreements("scaleByPowerOfTwo", "the x87");
  cases::OperandGenerator generator(9);
  for (long i = randomCases(); i > 0; --i) {
    const Extended a = generator.any();
    // Mostly scales that move values across the whole range, some of any size.
    const std::int32_t n = generator.below(8) == 0
                               ? static_cast<std::int32_t>(generator.bits())
                               : static_cast<std::int32_t>(generator.below(66000)) - 33000;
    ExceptionFlags flags = 0;
    const Extended mine = scaleByPowerOfTwo(a, n, flags);
    const x87::Result<Extended> theirs = x87::fscale(a, extendedInteger(n));
    disagreements.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(a) + " * 2^" + std::to_string(n) + ": " + outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
  }
}

TEST(X87CrossCheck, Stores) {
  Disagreements singles("storeSingle", "the x87");
  Disagreements doubles("storeBinary64", "the x87");
  const auto one = [&](Extended a) {
    ExceptionFlags flags = 0;
    const Single mine = storeSingle(a, flags);
    const x87::Result<Single> theirs = x87::fstSingle(a);
    singles.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(a) + ": " + outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
    flags = 0;
    const std::uint64_t mine64 = storeBinary64(a, flags);
    const x87::Result<std::uint64_t> theirs64 = x87::fstBinary64(a);
    doubles.check(mine64 == theirs64.value && flags == theirs64.flags, [&] {
      return hexText(a) + ": " + outcome("ours", hexText(mine64, 16), flags) + ", " +
             outcome("x87", hexText(theirs64.value, 16), theirs64.flags);
    });
  };
  for (const Extended a : cases::tableOperands()) one(a);
  cases::OperandGenerator generator(10);
  for (long i = randomCases(); i > 0; --i) {
    // Half of the cases near the binary32 and binary64 ranges' ends.
    Extended a = generator.any();
    if (generator.below(2) != 0) {
      static constexpr std::uint16_t ends[] = {0x3F81, 0x407E, 0x3C01, 0x43FE};
      const int exponent = ends[generator.below(4)] + static_cast<int>(generator.below(60)) - 30;
      a.signExponent = static_cast<std::uint16_t>((a.signExponent & 0x8000) | exponent);
      a.significand |= Extended::integerBit;
    }
    one(a);
  }
}

TEST(X87CrossCheck, Loads) {
  Disagreements singles("loadSingle", "the x87");
  Disagreements doubles("loadBinary64", "the x87");
  cases::OperandGenerator generator(11);
  for (long i = randomCases(); i > 0; --i) {
    std::uint64_t bits = generator.bits();
    // Exponent fields 0 and all ones (denormals, infinities, NaNs) come often.
    switch (generator.below(4)) {
      case 0: bits &= 0x807FFFFF807FFFFFu; break;
      case 1: bits |= 0x7F8000007FF00000u; break;
      default: break;
    }
    const Single single{static_cast<std::uint32_t>(bits)};
    ExceptionFlags flags = 0;
    const Extended mine = loadSingle(single, flags);
    const x87::Result<Extended> theirs = x87::fldSingle(single);
    singles.check(mine == theirs.value && flags == theirs.flags, [&] {
      return hexText(single) + ": " + outcome("ours", hexText(mine), flags) + ", " +
             outcome("x87", hexText(theirs.value), theirs.flags);
    });
    const std::uint64_t binary64 =
        generator.below(2) != 0
            ? bits
            : (bits & 0x800FFFFFFFFFFFFFu) | (generator.below(2) != 0 ? 0x7FF0000000000000u : 0);
    flags = 0;
    const Extended mine64 = loadBinary64(binary64, flags);
    const x87::Result<Extended> theirs64 = x87::fldBinary64(binary64);
    doubles.check(mine64 == theirs64.value && flags == theirs64.flags, [&] {
      return hexText(binary64, 16) + ": " + outcome("ours", hexText(mine64), flags) + ", " +
             outcome("x87", hexText(theirs64.value), theirs64.flags);
    });
  }
}

#else

TEST(X87CrossCheck, NeedsAnX87Unit) {
  GTEST_SKIP() << "no x87 unit on this machine: the hardware cross-check is skipped";
}

#endif

}  // namespace
}  // namespace qroot::arith
