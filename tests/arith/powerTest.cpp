// The power operator's core: the dispatch on operand classes, the core steps
// against the step-by-step reference, negative bases, the squares whose steps
// have the least room, and a strided sample of b^2 over all finite Singles.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "arith/operations.h"
#include "arith/power.h"
#include "base/bitCast.h"
#include "tests/reference/transcendentalReference.h"
#include "tests/support/disagreements.h"
#include "tests/support/hexText.h"

namespace qroot::arith {
namespace {

// Operands are built as exact Extended bit patterns and given to powerCore, whose value and
// PowerCondition are compared with hand-written rows or with reference::powerReference. Zeros,
// infinities, NaNs and unsupported encodings test the dispatch on operand classes. Ordinary
// operands test the steps: t = y * log2 of the base's magnitude, its split into n and f, then the
// scaling by 2^n. The expected values are those the steps' own rounding gives, which can differ
// from the mathematical power in the last places. powerCore takes the flags by reference, so a
// test that compares them starts from 0 for each case.
constexpr std::uint64_t one64 = Extended::integerBit;
constexpr Extended make(bool sign, std::uint16_t exponent, std::uint64_t significand) {
  // The fields go in raw, with a biased exponent and an explicit integer bit, so that the
  // constants below can also name encodings that are not normalised.
  return Extended::fromParts(sign, exponent, significand);
}
// n * 2^k exactly, for an odd or even n below 2^64.
constexpr Extended integer(bool sign, std::uint64_t n) {
  // n must not be 0, since the count would be 64 and a shift by 64 is undefined. For n = 5 the
  // count is 61, which gives the exponent bias + 2 and the significand 5 << 61 =
  // 0xA000000000000000, that is 1.25 * 2^2.
  const int shift = std::countl_zero(n);
  return make(sign, static_cast<std::uint16_t>(Extended::exponentBias + 63 - shift), n << shift);
}
constexpr Extended positiveZero = make(false, 0, 0), negativeZero = make(true, 0, 0);
// An Extended infinity keeps its integer bit set. With that bit clear, the x87 format counts the
// same exponent as an unsupported encoding.
constexpr Extended positiveInfinity = make(false, 0x7FFF, one64),
                   negativeInfinity = make(true, 0x7FFF, one64);
constexpr Extended one = integer(false, 1), two = integer(false, 2), minusTwo = integer(true, 2);
constexpr Extended half = make(false, 0x3FFE, one64), minusHalf = make(true, 0x3FFE, one64);
// Both have a zero exponent field and differ in the integer bit. The dispatch rows expect either
// one to act as a zero, as base and as exponent.
constexpr Extended denormal = make(false, 0, 1), pseudoDenormal = make(false, 0, one64);
// The unnormal has a nonzero exponent but a clear integer bit, which makes it unsupported rather
// than a small number.
constexpr Extended quietNaN = make(false, 0x7FFF, 0xC000000000000001u),
                   unnormal = make(false, 0x4001, 0x4000000000000000u);

// Whatever flags the load raises end with this local, so a denormal float used as an operand
// leaves no trace in the flags a test compares.
Extended fromFloat(float value) {
  ExceptionFlags flags = 0;
  return loadSingle(Single{qroot::bitCast<std::uint32_t>(value)}, flags);
}

using C = PowerCondition;
// The condition is part of the expectation because the value alone cannot tell the cases apart:
// +infinity may come with Overflow, with Singularity or with None.
struct DispatchCase {
  const char* what;
  Extended base, exponent;
  Extended value;
  PowerCondition condition;
};

// One row per cell of the table (base class by exponent class), with the
// representatives of each class that tell its cells apart.
const DispatchCase dispatchCases[] = {
    {"finite ^ zero", minusTwo, negativeZero, one, C::None},
    {"finite ^ denormal", two, denormal, one, C::None},
    {"finite ^ NaN", two, quietNaN, indefiniteNaN, C::DomainError},
    {"finite ^ unsupported", two, unnormal, indefiniteNaN, C::DomainError},
    {"negative ^ +inf", minusHalf, positiveInfinity, indefiniteNaN, C::DomainError},
    {"positive ^ -inf", two, negativeInfinity, positiveZero, C::None},
    {"positive ^ +inf", two, positiveInfinity, positiveInfinity, C::Overflow},
    {"1 ^ +inf", one, positiveInfinity, positiveInfinity, C::Overflow},
    {"1/2 ^ +inf", half, positiveInfinity, positiveInfinity, C::Overflow},
    {"zero ^ positive", negativeZero, two, positiveZero, C::None},
    {"denormal ^ positive", denormal, two, positiveZero, C::None},
    {"zero ^ negative", positiveZero, minusTwo, positiveInfinity, C::Singularity},
    {"pseudo-denormal ^ negative", pseudoDenormal, minusHalf, positiveInfinity, C::Singularity},
    {"zero ^ zero", positiveZero, positiveZero, one, C::None},
    {"denormal ^ denormal", denormal, denormal, one, C::None},
    {"zero ^ NaN", positiveZero, quietNaN, indefiniteNaN, C::DomainError},
    {"zero ^ +inf", negativeZero, positiveInfinity, positiveZero, C::None},
    {"zero ^ -inf", positiveZero, negativeInfinity, positiveInfinity, C::Singularity},
    {"NaN ^ finite", quietNaN, two, indefiniteNaN, C::DomainError},
    {"NaN ^ zero", quietNaN, positiveZero, indefiniteNaN, C::DomainError},
    {"unsupported ^ zero", unnormal, positiveZero, indefiniteNaN, C::DomainError},
    {"NaN ^ infinite", quietNaN, positiveInfinity, indefiniteNaN, C::DomainError},
    {"-inf ^ finite", negativeInfinity, two, indefiniteNaN, C::DomainError},
    {"+inf ^ negative", positiveInfinity, minusHalf, positiveZero, C::None},
    {"+inf ^ positive", positiveInfinity, half, positiveInfinity, C::Overflow},
    {"+inf ^ zero", positiveInfinity, positiveZero, indefiniteNaN, C::DomainError},
    {"infinite ^ NaN", positiveInfinity, quietNaN, indefiniteNaN, C::DomainError},
    {"-inf ^ +inf", negativeInfinity, positiveInfinity, indefiniteNaN, C::DomainError},
    {"+inf ^ -inf", positiveInfinity, negativeInfinity, positiveZero, C::None},
    {"+inf ^ +inf", positiveInfinity, positiveInfinity, positiveInfinity, C::Overflow},
};

// The rows follow this operator's table, not the pow of the C library: pow gives 1 for 1 ^ +inf,
// +0 for 1/2 ^ +inf and 1 for NaN ^ 0, where the rows want Overflow, Overflow and DomainError.
TEST(Power, DispatchOnOperandClasses) {
  for (const DispatchCase& c : dispatchCases) {
    ExceptionFlags flags = 0;
    const PowerOutcome o = powerCore(c.base, c.exponent, flags);
    // Many rows expect a NaN, so this relies on Extended's == finding a NaN equal to itself,
    // unlike an IEEE comparison.
    EXPECT_EQ(o.value, c.value) << c.what << ": got " << hexText(o.value);
    EXPECT_EQ(o.condition, c.condition) << c.what;
  }
}

// It holds no condition: the test only rules out DomainError and Overflow for these rows.
struct ExactCase {
  const char* what;
  Extended base, exponent, value;
};

// The figures of the correctly rounded steps, as exact bits.
const ExactCase exactCases[] = {
    {"5^2 = 25 - 2^-59", integer(false, 5), two, make(false, 0x4003, 0xC7FFFFFFFFFFFFFFu)},
    {"7^2 = 49 + 2^-57", integer(false, 7), two, make(false, 0x4004, 0xC400000000000002u)},
    {"10^2 = 100 - 2^-57", integer(false, 10), two, make(false, 0x4005, 0xC7FFFFFFFFFFFFFFu)},
    {"3^1 = 3 + 2^-62", integer(false, 3), one, make(false, 0x4000, 0xC000000000000001u)},
    {"1.5^2 = 2.25", make(false, 0x3FFF, 0xC000000000000000u), two, make(false, 0x4000, 0x9000000000000000u)},
    {"3^2 = 9", integer(false, 3), two, integer(false, 9)},
    {"6^2 = 36", integer(false, 6), two, integer(false, 36)},
    {"2^2 = 4", two, two, integer(false, 4)},
    {"0.5^2 = 0.25", half, two, make(false, 0x3FFD, one64)},
    {"(-2)^3 = -8", minusTwo, integer(false, 3), integer(true, 8)},
    {"1^y = 1", one, make(true, 0x4010, 0xABCDEF0123456789u), one},
    {"(-1)^3 = -1", integer(true, 1), integer(false, 3), integer(true, 1)},
    {"0^2 = +0", positiveZero, two, positiveZero},
    {"(-0)^2 = +0", negativeZero, two, positiveZero},
    {"0^0 = 1", positiveZero, positiveZero, one},
    {"5^0 = 1", integer(false, 5), positiveZero, one},
    {"(-5)^0 = 1", integer(true, 5), positiveZero, one},
    {"(1E-38)^500 = +0", fromFloat(1e-38f), integer(false, 500), positiveZero},
    {"(1E38)^200 = +inf", fromFloat(1e38f), integer(false, 200), positiveInfinity},
};

// Some rows are off the true power on purpose and must not be tidied. 25 has the exponent 4, so
// its last place is 2^(4 - 63) = 2^-59, and the row for 5^2 wants the value one place below 25.
TEST(Power, EdgeCasesExactBits) {
  for (const ExactCase& c : exactCases) {
    ExceptionFlags flags = 0;
    const PowerOutcome o = powerCore(c.base, c.exponent, flags);
    EXPECT_EQ(o.value, c.value) << c.what << ": got " << hexText(o.value);
    EXPECT_NE(o.condition, C::DomainError) << c.what;
    // (1E38)^200 has t near 200 * 126.23 = 25247, too large for a finite Extended yet under the
    // 32767.5 of step 3, so its infinity must come without Overflow. Underflow is left open
    // because (1E-38)^500, with |t| near 63117, lies beyond that threshold.
    EXPECT_NE(o.condition, C::Overflow) << c.what;
  }
}

// Step 3's threshold |t| >= 32767.5, with t = y exactly (base 2, log2 = 1):
// at and above it overflow or +0 with its condition; just below it the scaling
// of step 7 gives +infinity or +0 as a plain value. (-2)^y shows that the +0 of
// step 3 is not negated for an odd y.
TEST(Power, ExponentRangeThresholdOfStep3) {
  // At the exponent 0x400D, which is 2^14, the last bit weighs 2^(14 - 63) = 2^-49. The value just
  // below 32767.5 is therefore its direct neighbour, and the rows meet the threshold with no gap.
  const Extended t32767 = integer(false, 32767), t32767Point5 = make(false, 0x400D, 0xFFFF000000000000u),
                 justBelow32767Point5 = make(false, 0x400D, 0xFFFEFFFFFFFFFFFFu),
                 t32767Point75 = make(false, 0x400D, 0xFFFF800000000000u);
  const DispatchCase cases[] = {
      {"2^32767", two, t32767, positiveInfinity, C::None},
      {"2^(32767.5 - 2^-49)", two, justBelow32767Point5, positiveInfinity, C::None},
      {"2^32767.5", two, t32767Point5, positiveInfinity, C::Overflow},
      {"2^32767.75", two, t32767Point75, positiveInfinity, C::Overflow},
      {"2^-32767", two, negate(t32767), positiveZero, C::None},
      {"2^-(32767.5 - 2^-49)", two, negate(justBelow32767Point5), positiveZero, C::None},
      {"2^-32767.5", two, negate(t32767Point5), positiveZero, C::Underflow},
      {"2^-32767.75", two, negate(t32767Point75), positiveZero, C::Underflow},
      {"(-2)^-32769", minusTwo, integer(true, 32769), positiveZero, C::Underflow},
  };
  for (const DispatchCase& c : cases) {
    ExceptionFlags flags = 0;
    const PowerOutcome o = powerCore(c.base, c.exponent, flags);
    EXPECT_EQ(o.value, c.value) << c.what << ": got " << hexText(o.value);
    EXPECT_EQ(o.condition, c.condition) << c.what;
  }
}

TEST(Power, CoreStepsMatchTheStepByStepReference) {
  // Operands that take every branch of the steps: f above and below 0, n = 0,
  // results scaled into the denormals, and the reciprocal of step 6.
  const Extended bases[] = {
      integer(false, 5),  integer(false, 3),  fromFloat(0.7f),     fromFloat(1.0001f),
      fromFloat(0.9999f), fromFloat(3.4e38f), fromFloat(1.4e-45f), make(false, 0x3FFF, 0xB504F333F9DE6484u)};
  // With y = 2, the base 1.0001 gives t near 0.00029 and 0.9999 gives t near -0.00029, so n = 0 is
  // met with f on either side of zero.
  const Extended exponents[] = {
      two, one, minusTwo, half, fromFloat(-0.3f), integer(false, 100), fromFloat(40.5f), fromFloat(-200.25f)};
  for (const Extended b : bases) {
    for (const Extended y : exponents) {
      const reference::PowerSteps expected = reference::powerReference(b, y);
      // Without a decided reference there is nothing to compare with, so ASSERT ends the whole
      // test here, whereas a wrong value below only marks a failure and goes on to the next pair.
      ASSERT_TRUE(expected.decided) << hexText(b) << " ^ " << hexText(y);
      ExceptionFlags flags = 0;
      const PowerOutcome o = powerCore(b, y, flags);
      if (expected.tooLarge) {
        EXPECT_TRUE(o.condition == C::Overflow || o.condition == C::Underflow)
            << hexText(b) << " ^ " << hexText(y);
        continue;
      }
      // The message carries the reference's t and g, to help find the step at which the two part.
      EXPECT_EQ(o.value, expected.result)
          << hexText(b) << " ^ " << hexText(y) << ": t " << hexText(expected.t) << ", g "
          << hexText(expected.g) << ", got " << hexText(o.value);
    }
  }
}

TEST(Power, NegativeBases) {
  ExceptionFlags flags = 0;
  const Extended three = integer(false, 3), minusThree = integer(true, 3);
  // The square is compared with that of +3, not with 9, so this checks the handling of the sign
  // alone, whatever the steps round to.
  const PowerOutcome square = powerCore(minusThree, two, flags),
                     positiveSquare = powerCore(three, two, flags);
  EXPECT_EQ(square.value, positiveSquare.value);
  const PowerOutcome cube = powerCore(minusThree, three, flags),
                     positiveCube = powerCore(three, three, flags);
  EXPECT_EQ(cube.value, negate(positiveCube.value)) << hexText(cube.value);
  // The integer test reads the exponent's significand: units bit and below.
  struct {
    const char* what;
    // At 2^63 the units bit is bit 0 of the significand, so 2^63 + 1 can still be seen to be odd.
    // At 2^64 the last bit weighs 2, and the row wants a DomainError although the value is an even
    // integer. For 3 + 2^-62 the units bit is bit 62, and the set bit 0 is a fraction.
    Extended exponent;
    PowerCondition condition;
    // The sign expected of (-1)^y, read only in rows whose condition is None.
    bool negative;
  } const cases[] = {
      {"2^63, even", make(false, 0x403E, one64), C::None, false},
      {"2^63 + 1, odd", make(false, 0x403E, one64 | 1), C::None, true},
      {"2^64, too large", make(false, 0x403F, one64), C::DomainError, false},
      {"3 + 2^-62, not an integer", make(false, 0x4000, 0xC000000000000001u), C::DomainError, false},
      {"1/2", half, C::DomainError, false},
      {"-3, odd", minusThree, C::None, true},
  };
  for (const auto& c : cases) {
    // The magnitude 1 has the logarithm 0, so t stays 0 even for y = 2^63. Step 3 cannot cut in,
    // and only the sign depends on y.
    const PowerOutcome o = powerCore(integer(true, 1), c.exponent, flags);
    EXPECT_EQ(o.condition, c.condition) << c.what;
    if (c.condition == C::None) {
      EXPECT_EQ(o.value, integer(c.negative, 1)) << c.what << ": " << hexText(o.value);
    }
  }
}

TEST(Power, SquaresWhoseStepsHaveTheLeastRoom) {
  // Bases where t or f is smallest or largest, and where the log2 table's
  // index changes; each against the step-by-step reference, with its flags.
  const struct {
    const char* what;
    Extended base;
  } cases[] = {
      {"the Single above 1: t, f and 2^f - 1 near 2^-22", fromFloat(1.00000012f)},
      {"the Single below 1: f < 0 near -2^-23", fromFloat(0.99999994f)},
      {"below sqrt 2: f < 0 just below 0, n = 1", fromFloat(1.41421354f)},
      {"above sqrt 2: f > 0 just above 0", fromFloat(1.41421366f)},
      {"a denormal Single near sqrt 2 * 2^-140", fromFloat(1.41421354f * 0x1p-140f)},
      {"the largest Single: |t| near 256", fromFloat(3.40282347e38f)},
      {"the smallest denormal Single, a power of two", fromFloat(1.4e-45f)},
      {"the log2 table's last index", make(false, 0x3FFF, 0xFFFFFF0000000000u)},
      {"a large exponent far beyond the Singles'", make(false, 0x3FFF + 4097, 0xC000000000000000u)},
      {"64 significant bits", make(false, 0x4000, 0xC000000000000001u)},
  };
  // The rows must keep |t| below the threshold of step 3, as tooLarge is not looked at here. The
  // largest t comes from 1.5 * 2^4097: 2 * 4097.585, or about 8195.2.
  for (const auto& c : cases) {
    const reference::PowerSteps expected = reference::powerReference(c.base, two);
    ASSERT_TRUE(expected.decided) << c.what;
    ExceptionFlags flags = 0;
    const PowerOutcome o = powerCore(c.base, two, flags);
    EXPECT_EQ(o.value, expected.result)
        << c.what << ": expected " << hexText(expected.result) << ", got " << hexText(o.value);
    // Precision must be the only flag, even for the smallest denormal Single, 2^-149, whose square
    // 2^-298 is exact.
    EXPECT_EQ(flags, flag::precision) << c.what;
  }
}

TEST(Power, SquaresOfAStridedSampleOfSingles) {
  // Every 7177th bit pattern (an odd stride, so all exponents and low bits
  // occur), finite ones only: b^2 against the step-by-step reference.
  const Extended exponent = two;
  testing::Disagreements disagreements("square", "the step-by-step reference");
  int checked = 0;
  // The counter has 64 bits because a 32-bit one would wrap before reaching 2^32 and the loop
  // would not end. Patterns from 2^31 up are negative Singles, so the sample also squares negative
  // bases.
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 7177) {
    const Single b{static_cast<std::uint32_t>(bits)};
    if (!b.isFinite()) continue;
    ExceptionFlags flags = 0;
    const Extended base = loadSingle(b, flags);
    const PowerOutcome o = powerCore(base, exponent, flags);
    // Zero is settled by the dispatch and has no logarithm, so the reference is not asked and the
    // sample is not counted.
    if (base.isZero()) {
      disagreements.check(o.value == positiveZero,
                          [&] { return "of " + hexText(b) + ": expected +0, got " + hexText(o.value); });
      continue;
    }
    const reference::PowerSteps expected = reference::powerReference(base, exponent);
    ASSERT_TRUE(expected.decided) << hexText(b);
    // None is demanded as well because the square of a nonzero finite Single has |t| of at most 2
    // * 149 = 298, far from the threshold.
    disagreements.check(o.value == expected.result && o.condition == C::None, [&] {
      return "of " + hexText(b) + ": expected " + hexText(expected.result) + ", got " + hexText(o.value) +
             " with condition " + std::to_string(static_cast<int>(o.condition));
    });
    ++checked;
  }
  // The stride gives 598435 patterns, of which about 255 in 256 are finite, or some 596000. The
  // bound catches a loop that skips far more than the infinities and NaNs.
  EXPECT_GT(checked, 590000);
}

}  // namespace
}  // namespace qroot::arith
