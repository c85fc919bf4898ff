// The corners of the Extended operations, with exact bits: the store
// thresholds of binary32 and binary64, exact denormal loads, signed zeros,
// invalid operations and division by zero, tininess after rounding, the NaN
// that wins, and the scale by a power of two into the denormals and beyond the
// range. All values are x87 results.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "arith/operations.h"
#include "tests/support/hexText.h"

namespace qroot::arith {
namespace {

// Pins the Extended operations to exact result bits and exact exception flags, with operands
// written as raw encodings. The tests hold tables of cases; a loop runs each row with cleared
// flags and compares both the result and the flags, so a right value with a wrong flag still
// fails. The named constants below serve as operands and as expected results, and the row's text
// identifies a failure.
constexpr Extended X(std::uint16_t signExponent, std::uint64_t significand) {
  return Extended{significand, signExponent};
}

// The integer bit is explicit in this format, so a normal value is significand / 2^63 times
// 2^(exponent - 16383), and a power of two has this bit alone.
constexpr std::uint64_t J = Extended::integerBit;
constexpr Extended zero = X(0x0000, 0), minusZero = X(0x8000, 0);
constexpr Extended one = X(0x3FFF, J), minusOne = X(0xBFFF, J), two = X(0x4000, J),
                   three = X(0x4000, 0xC000000000000000);
// Exponent 0x4001 is 16385, which scales by 2^2; the significand 0xC000000000000000 stands for
// 1.5, so six is 1.5 * 4.
constexpr Extended four = X(0x4001, J), six = X(0x4001, 0xC000000000000000);
constexpr Extended infinity = X(0x7FFF, J), minusInfinity = X(0xFFFF, J);
constexpr Extended smallestNormal = X(0x0001, J), largest = X(0x7FFE, ~std::uint64_t{0});
// Exponent 0 scales like exponent 1, so one unit is 2^-16445 and the first value is 5 * 2^-16445.
// The second has the integer bit set and therefore equals smallestNormal in value under another
// encoding.
constexpr Extended denormal = X(0x0000, 5), pseudoDenormal = X(0x0000, J);
// Bit 62 separates the two kinds: set in a quiet NaN, clear in a signaling one. Quieting sets that
// bit and keeps the rest of the payload.
constexpr Extended quietNaN = X(0x7FFF, 0xC000000000000001), signalingNaN = X(0x7FFF, 0x8000000000000001);
// A nonzero exponent without the integer bit is an encoding the x87 rejects as an invalid operand,
// although a plain reading would give 0.5.
constexpr Extended unnormal = X(0x3FFF, 0x4000000000000000);

constexpr ExceptionFlags none = 0;
constexpr ExceptionFlags IE = flag::invalid, DE = flag::denormal, ZE = flag::zeroDivide, OE = flag::overflow,
                         UE = flag::underflow, PE = flag::precision, NEG = flag::negativeSquareRoot;

// Value and flags share one expectation so that a failure prints both pairs together, which helps
// tell a rounding error from a flag error.
void expectExtended(const char* what, Extended expected, ExceptionFlags expectedFlags, Extended actual,
                    ExceptionFlags actualFlags) {
  EXPECT_TRUE(expected == actual && expectedFlags == actualFlags)
      << what << ": expected " << hexText(expected) << " [" << flagsText(expectedFlags) << "], got "
      << hexText(actual) << " [" << flagsText(actualFlags) << "]";
}

using BinaryOperation = Extended (*)(Extended, Extended, ExceptionFlags&);
struct BinaryCase {
  const char* what;
  BinaryOperation operation;
  Extended a, b, expected;
  ExceptionFlags flags;
};

void checkBinary(const BinaryCase& c) {
  // Starting from zero ensures that the flags compared belong to this operation alone.
  ExceptionFlags flags = 0;
  const Extended result = c.operation(c.a, c.b, flags);
  expectExtended(c.what, c.expected, c.flags, result, flags);
}

// A Single keeps the top 24 significand bits, so 0x80 in the next byte is a tie. At 0xFFFFFF80...
// the kept part is odd, the tie rounds up to 2^128, and the store overflows. Near 2^-126 tininess
// is judged after rounding to 24 bits with an unbounded exponent: 1 - 2^-24 fits exactly and stays
// below the limit, so UE is set, while 1 - 2^-25 rounds up to it and is not tiny. An exact
// denormal result raises nothing.
TEST(ExtendedStore, SingleThresholdsOverflowGradualUnderflowAndSpecials) {
  const struct {
    const char* what;
    Extended value;
    std::uint32_t bits;
    ExceptionFlags flags;
  } cases[] = {
      {"2^128 - 2^103 overflows", X(0x407E, 0xFFFFFF8000000000), 0x7F800000, OE | PE},
      {"-(2^128 - 2^103) overflows", X(0xC07E, 0xFFFFFF8000000000), 0xFF800000, OE | PE},
      {"just below rounds to the largest", X(0x407E, 0xFFFFFF7FFFFFFFFF), 0x7F7FFFFF, PE},
      {"the largest is exact", X(0x407E, 0xFFFFFF0000000000), 0x7F7FFFFF, none},
      {"2^128 overflows", X(0x407F, J), 0x7F800000, OE | PE},
      {"a huge Extended overflows", largest, 0x7F800000, OE | PE},
      {"1 + 2^-24 ties to even, down", X(0x3FFF, 0x8000008000000000), 0x3F800000, PE},
      {"1 + 3 * 2^-24 ties to even, up", X(0x3FFF, 0x8000018000000000), 0x3F800002, PE},
      {"2^-126 is the smallest normal", X(0x3F81, J), 0x00800000, none},
      {"the largest denormal is exact", X(0x3F80, 0xFFFFFE0000000000), 0x007FFFFF, none},
      {"(1 - 2^-24) 2^-126 rounds up, tiny after rounding", X(0x3F80, 0xFFFFFF0000000000), 0x00800000,
       UE | PE},
      {"(1 - 2^-25) 2^-126 rounds up, not tiny", X(0x3F80, 0xFFFFFF8000000000), 0x00800000, PE},
      {"2^-149 is exact", X(0x3F6A, J), 0x00000001, none},
      {"3 * 2^-150 ties to even, up", X(0x3F6A, 0xC000000000000000), 0x00000002, UE | PE},
      {"just above 2^-150 rounds up", X(0x3F69, 0x8000000000000001), 0x00000001, UE | PE},
      {"2^-150 becomes zero", X(0x3F69, J), 0x00000000, UE | PE},
      {"-2^-151 becomes -0", X(0xBF68, J), 0x80000000, UE | PE},
      {"an Extended denormal becomes zero, without DE", denormal, 0x00000000, UE | PE},
      {"-0", minusZero, 0x80000000, none},
      {"-infinity", minusInfinity, 0xFF800000, none},
      {"a quiet NaN keeps its leading bits", X(0x7FFF, 0xC000000000000123), 0x7FC00000, none},
      {"a signaling NaN is quieted", X(0xFFFF, 0x8000010000000000), 0xFFC00001, IE},
      {"an unnormal is invalid", unnormal, 0xFFC00000, IE},
      {"a pseudo-infinity is invalid", X(0x7FFF, 0), 0xFFC00000, IE},
  };
  for (const auto& c : cases) {
    ExceptionFlags flags = 0;
    const Single result = storeSingle(c.value, flags);
    // The stored result is compared by its bits, which tells -0 from +0 and one NaN payload from
    // another.
    EXPECT_TRUE(result.bits == c.bits && flags == c.flags)
        << c.what << " (" << hexText(c.value) << "): expected " << hexText(Single{c.bits}) << " ["
        << flagsText(c.flags) << "], got " << hexText(result) << " [" << flagsText(flags) << "]";
  }
}

// Binary64 keeps 53 bits and drops 11, so 0x400 in the low bits is the tie. The ending 0xC00 is an
// odd kept part plus a tie and carries out to infinity; 0xBFF lies just below the tie and rounds
// to the largest value. For 1/3 the dropped bits are 0x2AB, less than half, so the result rounds
// down.
TEST(ExtendedStore, Binary64ThresholdsAndNaNs) {
  const struct {
    const char* what;
    Extended value;
    std::uint64_t bits;
    ExceptionFlags flags;
  } cases[] = {
      {"2^1024 - 2^970 overflows", X(0x43FE, 0xFFFFFFFFFFFFFC00), 0x7FF0000000000000, OE | PE},
      {"just below rounds to the largest", X(0x43FE, 0xFFFFFFFFFFFFFBFF), 0x7FEFFFFFFFFFFFFF, PE},
      {"2^-1074 is exact", X(0x3BCD, J), 0x0000000000000001, none},
      {"2^-1075 becomes zero", X(0x3BCC, J), 0x0000000000000000, UE | PE},
      {"(1 - 2^-64) 2^-1022 rounds up, not tiny", X(0x3C00, ~std::uint64_t{0}), 0x0010000000000000, PE},
      {"1/3", X(0x3FFD, 0xAAAAAAAAAAAAAAAB), 0x3FD5555555555555, PE},
      {"a quiet NaN keeps its leading bits", X(0xFFFF, 0xC000000000000FFF), 0xFFF8000000000001, none},
      {"an unnormal is invalid", unnormal, 0xFFF8000000000000, IE},
  };
  for (const auto& c : cases) {
    ExceptionFlags flags = 0;
    const std::uint64_t result = storeBinary64(c.value, flags);
    EXPECT_TRUE(result == c.bits && flags == c.flags)
        << c.what << " (" << hexText(c.value) << "): expected " << hexText(c.bits, 16) << " ["
        << flagsText(c.flags) << "], got " << hexText(result, 16) << " [" << flagsText(flags) << "]";
  }
}

// A 64-bit significand holds each narrower value exactly, so no load here expects PE. A denormal
// is normalised and reports DE: Single 0x00000001 is 2^-149, which becomes exponent 0x3F6A with
// only the integer bit. NaN fractions move up by 40 bits from Single and by 11 from binary64,
// which is how payload 1 turns into 0x800 in the second table.
TEST(ExtendedLoad, DenormalsAreExactAndNaNsAreQuieted) {
  const struct {
    const char* what;
    std::uint32_t bits;
    Extended expected;
    ExceptionFlags flags;
  } singles[] = {
      {"the smallest denormal", 0x00000001, X(0x3F6A, J), DE},
      {"the largest negative denormal", 0x807FFFFF, X(0xBF80, 0xFFFFFE0000000000), DE},
      {"the smallest normal", 0x00800000, X(0x3F81, J), none},
      {"the largest", 0x7F7FFFFF, X(0x407E, 0xFFFFFF0000000000), none},
      {"-0", 0x80000000, minusZero, none},
      {"infinity", 0x7F800000, infinity, none},
      {"a signaling NaN", 0x7F800001, X(0x7FFF, 0xC000010000000000), IE},
      {"the indefinite NaN", 0xFFC00000, indefiniteNaN, none},
  };
  for (const auto& c : singles) {
    ExceptionFlags flags = 0;
    const Extended result = loadSingle(Single{c.bits}, flags);
    expectExtended(c.what, c.expected, c.flags, result, flags);
  }
  const struct {
    const char* what;
    std::uint64_t bits;
    Extended expected;
    ExceptionFlags flags;
  } doubles[] = {
      {"the smallest denormal", 0x0000000000000001, X(0x3BCD, J), DE},
      {"the largest denormal", 0x000FFFFFFFFFFFFF, X(0x3C00, 0xFFFFFFFFFFFFF000), DE},
      {"the largest", 0x7FEFFFFFFFFFFFFF, X(0x43FE, 0xFFFFFFFFFFFFF800), none},
      {"a signaling NaN", 0x7FF0000000000001, X(0x7FFF, 0xC000000000000800), IE},
      {"-infinity", 0xFFF0000000000000, minusInfinity, none},
  };
  for (const auto& c : doubles) {
    ExceptionFlags flags = 0;
    const Extended result = loadBinary64(c.bits, flags);
    expectExtended(c.what, c.expected, c.flags, result, flags);
  }
}

// In round to nearest, opposite zeros and exact cancellation give +0, while two addends of
// negative sign keep -0; -0 - +0 counts as the latter. Dividing a finite nonzero number by zero
// raises ZE, 0 / 0 is invalid instead, and infinity / 0 is simply infinity. A zero divide also
// suppresses the DE of a denormal dividend, whereas infinity + denormal still reports it.
TEST(ExtendedArithmetic, SignedZerosInvalidOperationsAndDivisionByZero) {
  const BinaryCase cases[] = {
      {"+0 + -0", add, zero, minusZero, zero, none},
      {"-0 + -0", add, minusZero, minusZero, minusZero, none},
      {"-0 - +0", subtract, minusZero, zero, minusZero, none},
      {"1 - 1", subtract, one, one, zero, none},
      {"-1 + 1", add, minusOne, one, zero, none},
      {"-denormal + denormal", add, X(0x8000, 5), denormal, zero, DE},
      {"-1 * 0", multiply, minusOne, zero, minusZero, none},
      {"0 / -1", divide, zero, minusOne, minusZero, none},
      {"1 / -infinity", divide, one, minusInfinity, minusZero, none},
      {"0 / 0", divide, zero, zero, indefiniteNaN, IE},
      {"0 / -0", divide, zero, minusZero, indefiniteNaN, IE},
      {"6 / 0", divide, six, zero, infinity, ZE},
      {"-1 / 0", divide, minusOne, zero, minusInfinity, ZE},
      {"denormal / 0 divides by zero without DE", divide, denormal, zero, infinity, ZE},
      {"infinity / 0", divide, infinity, zero, infinity, none},
      {"infinity / infinity", divide, infinity, minusInfinity, indefiniteNaN, IE},
      {"infinity - infinity", subtract, infinity, infinity, indefiniteNaN, IE},
      {"infinity * 0", multiply, infinity, minusZero, indefiniteNaN, IE},
      {"infinity + denormal", add, infinity, denormal, infinity, DE},
      {"pseudo-denormal + 0 is packed as the smallest normal", add, pseudoDenormal, zero, smallestNormal, DE},
      {"largest * 2 overflows", multiply, largest, two, infinity, OE | PE},
      {"-largest - largest overflows", subtract, X(0xFFFE, ~std::uint64_t{0}), largest, minusInfinity,
       OE | PE},
      {"1 / 3", divide, one, three, X(0x3FFD, 0xAAAAAAAAAAAAAAAB), PE},
  };
  for (const BinaryCase& c : cases) checkBinary(c);
}

// The first product is (1 + 2^-33)(1 - 2^-33) = 1 - 2^-66 in units of 2^-16382. The first two rows
// deliver the same bits and differ only in UE, so they fail if tininess is judged before rounding.
// In the quotient, 1 / (1 + 2^-63) is a little above 1 - 2^-63, which is inexact and lands on the
// largest denormal. The last two rows are exact, so their only flag is the DE of an operand.
TEST(ExtendedArithmetic, TininessIsDetectedAfterRounding) {
  const BinaryCase cases[] = {
      // 2^-16382 (1 - 2^-66): rounds to the smallest normal even with an unbounded exponent.
      {"rounds up to the smallest normal, not tiny", multiply, X(0x0001, 0x8000000040000000),
       X(0x3FFE, 0xFFFFFFFF80000000), smallestNormal, PE},
      // 2^-16382 (1 - 2^-64): exact with an unbounded exponent, so tiny.
      {"rounds up to the smallest normal, tiny", multiply, smallestNormal, X(0x3FFE, ~std::uint64_t{0}),
       smallestNormal, UE | PE},
      {"a denormal quotient", divide, smallestNormal, X(0x3FFF, 0x8000000000000001),
       X(0x0000, 0x7FFFFFFFFFFFFFFF), UE | PE},
      {"an exact denormal difference does not underflow", subtract, smallestNormal, X(0x0000, 1),
       X(0x0000, 0x7FFFFFFFFFFFFFFF), DE},
      {"two denormals carry into the smallest normal", add, X(0x0000, 0x7FFFFFFFFFFFFFFF), X(0x0000, 1),
       smallestNormal, DE},
  };
  for (const BinaryCase& c : cases) checkBinary(c);
}

// Of two NaNs the larger significand wins, whatever the signs, and the choice must precede
// quieting: 0xBFFFFFFFFFFFFFFF loses to 0xC000000000000000 as it stands, but would win as
// 0xFFFFFFFFFFFFFFFF. IE is still set when the losing NaN was signaling. The row with equal
// significands also catches a subtraction done by negating its second operand, since both NaNs
// would then be negative. Unsupported encodings are ruled out before NaNs are weighed.
TEST(ExtendedArithmetic, NaNOperandsFollowTheX87Rules) {
  const BinaryCase cases[] = {
      {"a quiet NaN passes through", add, quietNaN, one, quietNaN, none},
      {"a NaN beside a denormal raises no DE", add, denormal, quietNaN, quietNaN, none},
      {"a signaling NaN is quieted", multiply, X(0xFFFF, 0x8000000000000001), one,
       X(0xFFFF, 0xC000000000000001), IE},
      {"quiet wins over signaling", add, X(0x7FFF, 0xBFFFFFFFFFFFFFFF), X(0x7FFF, 0xC000000000000000),
       X(0x7FFF, 0xC000000000000000), IE},
      {"the larger significand wins", add, X(0xFFFF, 0xC000000000000001), X(0x7FFF, 0xC000000000000002),
       X(0x7FFF, 0xC000000000000002), none},
      {"the larger signaling significand wins", divide, X(0xFFFF, 0x8000000000000001),
       X(0x7FFF, 0xA000000000000000), X(0x7FFF, 0xE000000000000000), IE},
      {"equal significands: the positive one", subtract, X(0xFFFF, 0xC000000000000001), quietNaN, quietNaN,
       none},
      {"an unsupported operand beats a NaN", add, unnormal, quietNaN, indefiniteNaN, IE},
      {"a pseudo-NaN is unsupported", multiply, X(0x7FFF, 0x4000000000000000), one, indefiniteNaN, IE},
      {"an unnormal beside a denormal", add, denormal, unnormal, indefiniteNaN, IE},
  };
  for (const BinaryCase& c : cases) checkBinary(c);
}

// NEG accompanies IE for negative numbers below zero, so the fault can map to a different error
// code than other invalid operations; -0 and NaNs with the sign set do not count as negative. The
// root of largest is just under 2^8192 (1 - 2^-65), slightly below the midpoint between all ones
// and the next power of two, so it rounds down to all ones.
TEST(ExtendedSquareRoot, ZerosNegativesAndRounding) {
  const struct {
    const char* what;
    Extended a, expected;
    ExceptionFlags flags;
  } cases[] = {
      {"sqrt(-0) = -0", minusZero, minusZero, none},
      {"sqrt(+0) = +0", zero, zero, none},
      {"sqrt(-1)", minusOne, indefiniteNaN, IE | NEG},
      {"sqrt(-infinity)", minusInfinity, indefiniteNaN, IE | NEG},
      {"sqrt(-denormal) raises no DE", X(0x8000, 5), indefiniteNaN, IE | NEG},
      {"sqrt(-signaling NaN) is not a negative number", X(0xFFFF, 0x8000000000000001),
       X(0xFFFF, 0xC000000000000001), IE},
      {"sqrt(infinity)", infinity, infinity, none},
      {"sqrt(4) = 2", four, two, none},
      {"sqrt(2)", two, X(0x3FFF, 0xB504F333F9DE6484), PE},
      {"sqrt(pseudo-denormal 2^-16382) = 2^-8191", pseudoDenormal, X(0x2000, J), DE},
      {"sqrt(largest)", largest, X(0x5FFE, ~std::uint64_t{0}), PE},
  };
  for (const auto& c : cases) {
    ExceptionFlags flags = 0;
    const Extended result = squareRoot(c.a, flags);
    expectExtended(c.what, c.expected, c.flags, result, flags);
  }
}

// Comparison goes by value, not by encoding: both zeros are equal, and a pseudo-denormal equals
// the smallest normal. For negative operands the order of magnitudes is reversed, so -5 units is
// less than -4 units. Unlike addition, which passes a quiet NaN without a flag, comparison sets IE
// even for a quiet one.
TEST(ExtendedCompare, ZerosNaNsAndDenormals) {
  const struct {
    const char* what;
    Extended a, b;
    Relation expected;
    ExceptionFlags flags;
  } cases[] = {
      {"+0 equals -0", zero, minusZero, Relation::Equal, none},
      {"-1 < 1", minusOne, one, Relation::Less, none},
      {"-0 < denormal", minusZero, denormal, Relation::Less, DE},
      {"-denormal 5 < -denormal 4", X(0x8000, 5), X(0x8000, 4), Relation::Less, DE},
      {"pseudo-denormal equals the smallest normal", pseudoDenormal, smallestNormal, Relation::Equal, DE},
      {"-infinity < -largest", minusInfinity, X(0xFFFE, ~std::uint64_t{0}), Relation::Less, none},
      {"infinity > largest", infinity, largest, Relation::Greater, none},
      {"a quiet NaN is unordered and invalid", quietNaN, one, Relation::Unordered, IE},
      {"a NaN beside a denormal raises no DE", denormal, quietNaN, Relation::Unordered, IE},
      {"an unnormal is unordered", one, unnormal, Relation::Unordered, IE},
  };
  for (const auto& c : cases) {
    ExceptionFlags flags = 0;
    const Relation relation = compare(c.a, c.b, flags);
    // The relation is printed as its number because a scoped enumeration has no stream output of
    // its own.
    EXPECT_TRUE(relation == c.expected && flags == c.flags)
        << c.what << ": expected relation " << static_cast<int>(c.expected) << " [" << flagsText(c.flags)
        << "], got " << static_cast<int>(relation) << " [" << flagsText(flags) << "]";
  }
}

// A scale of 16383 takes the exponent of one to 0x7FFE, the last finite one; one more reaches
// 0x7FFF and overflows. Downwards, 2^-16446 is half the smallest denormal and ties to the even 0,
// while three times that is 1.5 units and ties to 2. The extreme scales guard the exponent sum:
// 16383 plus the largest 32-bit integer does not fit in 32 bits, so the operation must limit or
// widen it first.
TEST(ExtendedScaleByPowerOfTwo, DenormalResultsAndSaturatingScales) {
  const struct {
    const char* what;
    Extended a;
    std::int32_t n;
    Extended expected;
    ExceptionFlags flags;
  } cases[] = {
      {"2^16383 is the largest power", one, 16383, X(0x7FFE, J), none},
      {"2^16384 overflows", one, 16384, infinity, OE | PE},
      {"2^-16445 is the smallest denormal", one, -16445, X(0x0000, 1), none},
      {"2^-16446 ties to 0", one, -16446, zero, UE | PE},
      {"3 * 2^-16446 rounds to an even denormal", three, -16446, X(0x0000, 2), UE | PE},
      {"1.5 * 2^-16382 * 2^-1 is an exact denormal", X(0x0001, 0xC000000000000000), -1,
       X(0x0000, 0x6000000000000000), none},
      {"a denormal scaled by 4", denormal, 2, X(0x0000, 20), DE},
      {"0 stays 0", minusZero, 100, minusZero, none},
      {"infinity stays infinity", minusInfinity, -100, minusInfinity, none},
      {"the most negative scale", minusOne, std::numeric_limits<std::int32_t>::min(), minusZero, UE | PE},
      {"the most positive scale", one, std::numeric_limits<std::int32_t>::max(), infinity, OE | PE},
      {"a signaling NaN is quieted", signalingNaN, 3, X(0x7FFF, 0xC000000000000001), IE},
  };
  for (const auto& c : cases) {
    ExceptionFlags flags = 0;
    const Extended result = scaleByPowerOfTwo(c.a, c.n, flags);
    expectExtended(c.what, c.expected, c.flags, result, flags);
  }
}

// Negation takes no flags argument, so even a NaN or an unnormal has to pass through with nothing
// but its sign changed.
TEST(ExtendedNegate, FlipsTheSignOfEveryEncoding) {
  for (const Extended a : {zero, one, infinity, quietNaN, unnormal, denormal}) {
    const Extended negated = negate(a);
    // The fields are compared directly, so the check does not depend on how equality treats zeros
    // or NaNs.
    EXPECT_EQ(negated.signExponent, a.signExponent ^ 0x8000) << hexText(a);
    EXPECT_EQ(negated.significand, a.significand) << hexText(a);
  }
}

}  // namespace
}  // namespace qroot::arith
