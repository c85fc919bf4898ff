// The Solver's inline arithmetic: values pass through the unit unchanged, and
// each fault raises its error code, at once with software delivery and at the
// check point with hardware delivery.
#include <gtest/gtest.h>

#include <functional>

#include "arith/ArithmeticUnit.h"
#include "base/raiseError.h"
#include "tests/arith/extendedText.h"

namespace qroot {
namespace {

using arith::hexText;

// Each case runs one inline operation on the arithmetic unit that arithmeticUnit() hands out and
// turns what is thrown into a number to compare. The fixture puts that unit into software delivery
// before and after each test, so a test may switch modes. With software delivery the operation
// itself throws; with hardware delivery division and square root return and checkPoint() throws
// later, so the order of calls matters there.
constexpr Extended X(std::uint16_t signExponent, std::uint64_t significand) {
  return Extended{significand, signExponent};
}
constexpr Extended zero = X(0x0000, 0), one = X(0x3FFF, 0x8000000000000000),
                   minusOne = X(0xBFFF, 0x8000000000000000);
constexpr Extended six = X(0x4001, 0xC000000000000000), quietNaN = X(0x7FFF, 0xC000000000000000);

// The code that `action` raises, or 0 if it raises none.
int raisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const RaisedError& e) {
    return static_cast<int>(e.code);
  }
  return 0;
}

class SolverArithmetic : public ::testing::Test {
 protected:
  void SetUp() override { arith::arithmeticUnit().setUp(arith::FaultDelivery::Software); }
  // The hardware test changes the unit, which outlives the fixture, so the mode is put back here
  // for code that runs later.
  void TearDown() override { arith::arithmeticUnit().setUp(arith::FaultDelivery::Software); }
};

TEST_F(SolverArithmetic, SoftwareDeliveryRaisesInTheFaultingOperation) {
  // The overflow operand is 24 one bits and a half at exponent 127, a tie that rounds to even, up
  // to 2^128. The underflow operand is 2^-150, half the smallest denormal, a tie that goes to
  // zero. Underflow and inexact results raise nothing, hence 0.
  const struct {
    const char* what;
    std::function<void()> action;
    int code;
  } cases[] = {
      {"0 / 0 is invalid, not a division by zero", [] { static_cast<void>(zero / zero); }, 6},
      {"6 / 0", [] { static_cast<void>(six / zero); }, 11},
      {"a store that overflows", [] { static_cast<void>(store(X(0x407E, 0xFFFFFF8000000000))); }, 6},
      {"the square root of -1", [] { static_cast<void>(squareRoot(minusOne)); }, 5},
      {"a signaling NaN load", [] { static_cast<void>(load(Single{0x7F800001})); }, 6},
      {"a comparison with a NaN", [] { static_cast<void>(compare(quietNaN, zero)); }, 6},
      {"a store that underflows to zero", [] { static_cast<void>(store(X(0x3F69, 0x8000000000000000))); }, 0},
      {"an inexact quotient", [] { static_cast<void>(one / X(0x4000, 0xC000000000000000)); }, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(raisedBy(c.action), c.code) << c.what;
}

TEST_F(SolverArithmetic, ValuesPassThroughTheUnit) {
  const Extended third = one / X(0x4000, 0xC000000000000000);
  EXPECT_EQ(hexText(third), "3FFD:AAAAAAAAAAAAAAAB");
  EXPECT_EQ(store(third).bits, 0x3EAAAAABu);
  EXPECT_EQ(hexText(load(Single{0x00000001})), "3F6A:8000000000000000");  // a denormal loads exactly
  // 6 - 6 is +0, so the negation must flip the sign bit; computing 0 - x would give +0 again.
  EXPECT_EQ(hexText(-(six - six)), "8000:0000000000000000");
  EXPECT_EQ(hexText(squareRoot(X(0x4001, 0x8000000000000000)) * six + one),
            "4002:D000000000000000");  // sqrt(4)*6+1
  EXPECT_EQ(compare(X(0x8000, 0), zero), arith::Relation::Equal);
  EXPECT_EQ(compare(load(Single{0x3F800000}), one), arith::Relation::Equal);
}

TEST_F(SolverArithmetic, HardwareDeliveryWaitsForTheCheckPoint) {
  arith::arithmeticUnit().setUp(arith::FaultDelivery::Hardware);
  Extended quotient{};
  EXPECT_EQ(raisedBy([&] { quotient = six / zero; }), 0);
  EXPECT_EQ(hexText(quotient), "7FFF:8000000000000000");  // the masked response stands until then
  EXPECT_EQ(raisedBy([] { checkPoint(); }), 11);
  EXPECT_EQ(raisedBy([] { static_cast<void>(squareRoot(minusOne)); }), 0);
  // Code 5 here also shows that the division's fault, reported two steps earlier, does not come
  // back.
  EXPECT_EQ(raisedBy([] { checkPoint(); }), 5);
  EXPECT_EQ(raisedBy([] { static_cast<void>(compare(quietNaN, zero)); }), 6);  // the comparison never waits
}

}  // namespace
}  // namespace qroot
