// The arithmetic unit: the choice of fault delivery, and when a fault raises.
#include "arith/ArithmeticUnit.h"

#include "arith/ArithmeticFault.h"
#include "base/raiseError.h"

namespace qroot::arith {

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
    pending_ = static_cast<ExceptionFlags>(pending_ | raised);
  }
}

void ArithmeticUnit::checkPoint() {
  const ExceptionFlags pending = pending_;
  pending_ = 0;
  raiseNow(pending);
}

void ArithmeticUnit::raiseNow(ExceptionFlags raised) {
  // The square-root qualifier rides on the invalid flag and is a fault with it.
  const ExceptionFlags faultMask = static_cast<ExceptionFlags>(
      settings_.faults | ((settings_.faults & flag::invalid) != 0 ? flag::negativeSquareRoot : 0));
  const ExceptionFlags faults = static_cast<ExceptionFlags>(raised & faultMask);
  if (faults != 0) raiseError(errorCodeFor(decidingFault(faults)));
}

}  // namespace qroot::arith
