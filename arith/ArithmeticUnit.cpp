// The program's arithmetic unit and the Solver's inline arithmetic.
#include "arith/ArithmeticUnit.h"

#include "arith/ArithmeticFault.h"
#include "base/raiseError.h"
#include "runtime/SolverPosition.h"

namespace qroot::arith {

// Turns the exception flags of the Solver's arithmetic into raised errors through one shared unit.
// Each binary operator, load, store and squareRoot runs with fresh flags and passes them to
// record, which raises at once under Software delivery or gathers them in pending_ until
// checkPoint. Comparisons raise at once under either delivery.
FaultDelivery chooseFaultDelivery(bool no87Set) {
#if defined(__i386__) || defined(__x86_64__)
  constexpr bool machineHasX87 = true;
#else
  constexpr bool machineHasX87 = false;
#endif
  return machineHasX87 && !no87Set ? FaultDelivery::Hardware : FaultDelivery::Software;
}

void ArithmeticUnit::setUp(FaultDelivery delivery) {
  settings_ = programSettings;
  delivery_ = delivery;
  pending_ = 0;
}

void ArithmeticUnit::record(ExceptionFlags raised) {
  if (delivery_ == FaultDelivery::Software) {
    raiseNow(raised);
  } else {
    // Merging loses the order of the faults: an overflow (0x08) followed by a division by zero
    // (0x04) leaves 0x0C, and decidingFault then picks the division.
    pending_ = static_cast<ExceptionFlags>(pending_ | raised);
  }
}

void ArithmeticUnit::checkPoint() {
  const ExceptionFlags pending = pending_;
  // Cleared before raising, so that a raiseError that does not return here cannot leave the same
  // flags to be raised again.
  pending_ = 0;
  raiseNow(pending);
}

void ArithmeticUnit::raiseNow(ExceptionFlags raised) {
  // The square-root qualifier rides on the invalid flag and is a fault with it.
  const ExceptionFlags faultMask = static_cast<ExceptionFlags>(
      settings_.faults | ((settings_.faults & flag::invalid) != 0 ? flag::negativeSquareRoot : 0));
  // With the program settings the mask is 0x8D: overflow with precision (0x28) leaves 0x08, while
  // precision alone leaves 0 and raises nothing.
  const ExceptionFlags faults = static_cast<ExceptionFlags>(raised & faultMask);
  if (faults != 0) raiseError(errorCodeFor(decidingFault(faults)));
}

ArithmeticUnit& arithmeticUnit() {
  static ArithmeticUnit unit;
  return unit;
}

}  // namespace qroot::arith

namespace qroot {
namespace {

// Runs one operation of operations.h and hands its flags to the unit.
template <typename Operation>
auto recorded(Operation operation) {
  // Advanced first, so a fault raised inside record already sees the position of this operation.
  advanceSolverPosition();
  arith::ExceptionFlags flags = 0;
  auto result = operation(flags);
  arith::arithmeticUnit().record(flags);
  return result;
}

}  // namespace

Extended load(Single value) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::loadSingle(value, f); });
}
Single store(Extended value) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::storeSingle(value, f); });
}
Extended operator+(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::add(a, b, f); });
}
Extended operator-(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::subtract(a, b, f); });
}
Extended operator*(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::multiply(a, b, f); });
}
Extended operator/(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::divide(a, b, f); });
}
// Takes no flags and does not advance the position, unlike the binary minus.
Extended operator-(Extended a) { return arith::negate(a); }

arith::Relation compare(Extended a, Extended b) {
  advanceSolverPosition();
  arith::ExceptionFlags flags = 0;
  const arith::Relation relation = arith::compare(a, b, flags);
  // Goes past record, so flags already pending stay pending until the next check point.
  arith::arithmeticUnit().raiseNow(flags);
  return relation;
}

Extended squareRoot(Extended a) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::squareRoot(a, f); });
}

void checkPoint() {
  advanceSolverPosition();
  arith::arithmeticUnit().checkPoint();
}

}  // namespace qroot
