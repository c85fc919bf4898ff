// The Solver's arithmetic operations on the running program: values pass
// through the unit unchanged; each fault raises its error code, at once with
// software delivery and at the check point with hardware delivery; the power
// operator raises its conditions as it returns; the Solver's discriminants.
#include <gtest/gtest.h>

#include <bit>

#include "arith/ArithmeticUnit.h"
#include "base/bitCast.h"
#include "console/LineEditor.h"
#include "runtime/Program.h"
#include "solver/statementOperations.h"
#include "tests/support/consoleFakes.h"
#include "tests/support/hexText.h"
#include "tests/support/raisedError.h"

namespace qroot {
namespace {

using arith::FaultDelivery;
using arith::hexText;
using testing::raisedBy;

constexpr Extended X(std::uint16_t signExponent, std::uint64_t significand) {
  return Extended{significand, signExponent};
}
constexpr Extended zero = X(0x0000, 0), one = X(0x3FFF, 0x8000000000000000),
                   minusOne = X(0xBFFF, 0x8000000000000000), two = X(0x4000, 0x8000000000000000);
constexpr Extended six = X(0x4001, 0xC000000000000000), quietNaN = X(0x7FFF, 0xC000000000000000);

Extended fromFloat(float value) {
  arith::ExceptionFlags flags = 0;
  return arith::loadSingle(Single{qroot::bitCast<std::uint32_t>(value)}, flags);
}

// A running program on a console in memory, its unit set up for `delivery`.
class RunningProgram {
 public:
  explicit RunningProgram(FaultDelivery delivery) {
    state_.arithmetic.setUp(delivery);
    setRunningProgram(&state_);
  }
  ~RunningProgram() { setRunningProgram(nullptr); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  Program& state() { return state_; }

 private:
  console::FakeDevices devices_;
  console::ConsoleOutput output_{devices_, console::OutputRouting::StreamMode};
  console::RedirectedKeys keys_{devices_};
  console::NoEntryDisplay display_;
  console::InputStatement inputStatement_{output_, keys_, display_};
  Program state_{output_, keys_, InputRouting::RedirectedInput, nullptr, inputStatement_, nullptr};
};

TEST(StatementOperations, SoftwareDeliveryRaisesInTheFaultingOperation) {
  const RunningProgram running(FaultDelivery::Software);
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

TEST(StatementOperations, ValuesPassThroughTheUnit) {
  const RunningProgram running(FaultDelivery::Software);
  const Extended third = one / X(0x4000, 0xC000000000000000);
  EXPECT_EQ(hexText(third), "3FFD:AAAAAAAAAAAAAAAB");
  EXPECT_EQ(store(third).bits, 0x3EAAAAABu);
  EXPECT_EQ(hexText(load(Single{0x00000001})), "3F6A:8000000000000000");  // a denormal loads exactly
  EXPECT_EQ(hexText(-(six - six)), "8000:0000000000000000");
  EXPECT_EQ(hexText(squareRoot(X(0x4001, 0x8000000000000000)) * six + one),
            "4002:D000000000000000");  // sqrt(4)*6+1
  EXPECT_EQ(compare(X(0x8000, 0), zero), Relation::Equal);
  EXPECT_EQ(compare(load(Single{0x3F800000}), one), Relation::Equal);
}

TEST(StatementOperations, HardwareDeliveryWaitsForTheCheckPoint) {
  const RunningProgram running(FaultDelivery::Hardware);
  Extended quotient{};
  EXPECT_EQ(raisedBy([&] { quotient = six / zero; }), 0);
  EXPECT_EQ(hexText(quotient), "7FFF:8000000000000000");  // the masked response stands until then
  EXPECT_EQ(raisedBy([] { checkPoint(); }), 11);
  EXPECT_EQ(raisedBy([] { static_cast<void>(squareRoot(minusOne)); }), 0);
  EXPECT_EQ(raisedBy([] { checkPoint(); }), 5);
  EXPECT_EQ(raisedBy([] { static_cast<void>(compare(quietNaN, zero)); }), 6);  // the comparison never waits
}

// Only hardware delivery keeps a caller's flags pending across the power operator.
TEST(StatementOperations, PowerLeavesTheCallersPendingFlagsAlone) {
  RunningProgram running(FaultDelivery::Hardware);
  running.state().arithmetic.record(arith::flag::overflow);
  static_cast<void>(power(fromFloat(5), two));
  EXPECT_EQ(raisedBy([] { checkPoint(); }), 6) << "the pending overflow was lost";
}

class PowerInTheUnit : public ::testing::TestWithParam<FaultDelivery> {};

TEST_P(PowerInTheUnit, ConditionsRaiseTheirCodesAsPowerReturns) {
  const RunningProgram running(GetParam());
  const auto codeOf = [](Extended base, Extended exponent) {
    return raisedBy([&] { static_cast<void>(power(base, exponent)); });
  };
  EXPECT_EQ(codeOf(fromFloat(-8), fromFloat(1.0f / 3.0f)), 5) << "(-8)^(1/3): domain error";
  EXPECT_EQ(codeOf(zero, minusOne), 5) << "0^-1: singularity";
  EXPECT_EQ(codeOf(fromFloat(1e38f), fromFloat(500)), 6) << "(1E38)^500: overflow";
  EXPECT_EQ(codeOf(fromFloat(1e-38f), fromFloat(500)), 0) << "(1E-38)^500: +0";
  EXPECT_EQ(codeOf(fromFloat(1e38f), fromFloat(200)), 0) << "(1E38)^200: +inf without an error";
  // Nothing raised inside (the overflow of the scaling, inexact steps) is left
  // pending for the next check point.
  EXPECT_EQ(raisedBy([] { checkPoint(); }), 0);
}

TEST_P(PowerInTheUnit, SolverDiscriminants) {
  const RunningProgram running(GetParam());
  // D = b^2 - 4*a*c, stored; the power's last bits survive in D.
  struct {
    float a, b, c;
    std::uint32_t d;
  } const cases[] = {
      {1, 5, 6.25f, 0xA2000000u},   // -2^-59
      {1, 10, 25, 0xA3000000u},     // -2^-57
      {1, 7, 12.25f, 0x23000000u},  // +2^-57
      {1, 6, 9, 0x00000000u},       // 0
      {1, 2, 1, 0x00000000u},       // 0, b a power of two
  };
  for (const auto& c : cases) {
    const Extended p = power(fromFloat(c.b), fromFloat(2));
    const Extended q = (fromFloat(4) * fromFloat(c.a)) * fromFloat(c.c);
    const Single d = store(p - q);
    EXPECT_EQ(d.bits, c.d) << "a " << c.a << ", b " << c.b << ", c " << c.c << ": D " << hexText(d);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDeliveries, PowerInTheUnit,
                         ::testing::Values(FaultDelivery::Hardware, FaultDelivery::Software),
                         [](const ::testing::TestParamInfo<FaultDelivery>& delivery) {
                           return delivery.param == FaultDelivery::Hardware ? "Hardware" : "Software";
                         });

}  // namespace
}  // namespace qroot
