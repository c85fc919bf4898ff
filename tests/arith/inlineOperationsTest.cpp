// The inline stores of inlineOperations.h against the out-of-line operations
// (which the x87 cross-check holds to the hardware): the same bits and flags
// for every kind of operand, the fallbacks included. The Single through binary64
// is also driven onto the significands whose binary64 rounding moves them onto
// or off the Single's half-way point.
#include <gtest/gtest.h>

#include <cstdint>

#include "arith/inlineOperations.h"
#include "arith/operations.h"
#include "tests/arith/extendedCases.h"
#include "tests/support/disagreements.h"
#include "tests/support/hexText.h"

namespace qroot::arith {
namespace {

constexpr int operandCount = 400000;

TEST(InlineOperations, StoreAgreesWithTheOperationOnEveryKindOfOperand) {
  cases::OperandGenerator generator(0x1A11E);
  testing::Disagreements stores("storeSingle", "the operation");
  for (int i = 0; i < operandCount; ++i) {
    const Extended a = generator.any();
    ExceptionFlags expectedFlags = 0, flags = 0;
    const Single single = storeSingle(a, expectedFlags), inlineSingle = storeSingleInline(a, flags);
    stores.check(single == inlineSingle && flags == expectedFlags, [&] {
      return "of " + hexText(a) + ": " + hexText(single) + " [" + flagsText(expectedFlags) + "], inline " +
             hexText(inlineSingle) + " [" + flagsText(flags) + "]";
    });
  }
}

TEST(InlineOperations, SingleThroughBinary64NearTheSingleHalfWayPoint) {
  cases::OperandGenerator generator(0x5E7);
  testing::Disagreements disagreements("Single through binary64", "the operations");
  for (int i = 0; i < operandCount; ++i) {
    Extended value = generator.any();
    if (i % 2 == 0) {
      // Bits 38..11 all zeros or all ones, bit 39 and bits 10..0 at random, in
      // and around the Single's normal range.
      const std::uint64_t band = generator.below(2) == 0 ? 0 : std::uint64_t{0x0FFFFFFF} << 11;
      const std::uint64_t noise = generator.bits() & ((std::uint64_t{1} << 11) - 1);
      const std::uint64_t sig =
          (generator.normalSignificand() & ~((std::uint64_t{1} << 39) - 1)) | band | noise;
      const auto exponent = static_cast<std::uint16_t>(0x3FFF - 130 + generator.below(260));
      value = Extended{sig, static_cast<std::uint16_t>(exponent | (generator.below(2) != 0 ? 0x8000u : 0u))};
    }
    ExceptionFlags expectedFlags = 0, flags = 0;
    const Single expected =
        storeSingle(loadBinary64(storeBinary64(value, expectedFlags), expectedFlags), expectedFlags);
    const Single actual = storeSingleThroughBinary64Inline(value, flags);
    disagreements.check(expected == actual && flags == expectedFlags, [&] {
      return "of " + hexText(value) + ": " + hexText(expected) + " [" + flagsText(expectedFlags) +
             "], inline " + hexText(actual) + " [" + flagsText(flags) + "]";
    });
  }
}

}  // namespace
}  // namespace qroot::arith
