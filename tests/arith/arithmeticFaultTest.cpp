// The mapping of arithmetic faults to error codes and their priority order, and
// where each fault delivery lets a fault take effect.
#include <gtest/gtest.h>

#include "arith/ArithmeticFault.h"
#include "arith/ArithmeticUnit.h"
#include "base/raiseError.h"
#include "tests/support/raisedError.h"

namespace qroot::arith {
namespace {

using testing::raisedBy;

// Checks the two halves of fault handling: which error code a set of flags leads to, and when the
// unit raises it. When several flags are set, one deciding fault is chosen first and only that one
// is mapped to a code, so the order of precedence matters as much as the mapping.
TEST(ArithmeticFault, EachFlagSetRaisesTheCodeOfItsFirstFault) {
  struct Case {
    ExceptionFlags faults;
    ErrorCode code;
  };
  const Case cases[] = {
      {flag::invalid, ErrorCode::Overflow},
      {flag::invalid | flag::negativeSquareRoot, ErrorCode::IllegalFunctionCall},
      {flag::zeroDivide, ErrorCode::DivisionByZero},
      {flag::invalid | flag::zeroDivide, ErrorCode::Overflow},  // 0/0 gives 6, not 11
      {flag::zeroDivide | flag::overflow, ErrorCode::DivisionByZero},
      {flag::overflow | flag::precision, ErrorCode::Overflow},
      {flag::underflow, ErrorCode::Overflow},
      {flag::precision, ErrorCode::IllegalFunctionCall},
      {flag::denormal, ErrorCode::IllegalFunctionCall},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorCodeFor(decidingFault(c.faults)), c.code) << "flags 0x" << std::hex << int(c.faults);
  }
}

// In x87 terms the low bits mask denormal, underflow and precision, and leave invalid, zero divide
// and overflow able to fault.
TEST(ArithmeticSettings, AreTheControlWordOfTheProgram) { EXPECT_EQ(programSettings.controlWord(), 0x1332); }

TEST(ArithmeticUnit, HardwareDeliveryWaitsForTheCheckPointSoftwareDeliveryDoesNot) {
  ArithmeticUnit unit;
  unit.setUp(FaultDelivery::Hardware);
  // Recording only stores the flags here; invalid outranks zero divide, hence 6 at the check
  // point.
  unit.record(flag::zeroDivide | flag::invalid);
  unit.record(flag::precision | flag::underflow | flag::denormal);  // masked: never faults
  EXPECT_EQ(raisedBy([&] { unit.checkPoint(); }), 6);
  EXPECT_EQ(raisedBy([&] { unit.checkPoint(); }), 0);  // the flags were cleared

  unit.setUp(FaultDelivery::Software);
  // Under software delivery the recording call itself raises, with no check point.
  EXPECT_EQ(raisedBy([&] { unit.record(flag::zeroDivide); }), 11);
  EXPECT_EQ(raisedBy([&] { unit.record(flag::precision | flag::underflow); }), 0);
}

}  // namespace
}  // namespace qroot::arith
