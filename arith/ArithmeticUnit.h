// The arithmetic unit: its settings, the flags raised since the last check
// point, and how faults are delivered. The Solver's operations hand it the
// flags of each operation of operations.h.
//
// Fault delivery, chosen at start-up:
//   Hardware: a fault is recorded and takes effect at the next check point.
//   Software: a fault takes effect at once, in the faulting operation.
// The values computed are the same either way.
#pragma once
#include "arith/ArithmeticSettings.h"
#include "arith/Extended.h"

namespace qroot::arith {

enum class FaultDelivery { Hardware, Software };

// Hardware delivery where the machine has an x87 unit, unless NO87 asks for
// software delivery; software delivery everywhere else.
FaultDelivery chooseFaultDelivery(bool no87Set);

class ArithmeticUnit {
 public:
  // Resets the unit: the program settings, no pending flags.
  void setUp(FaultDelivery delivery);

  FaultDelivery delivery() const { return delivery_; }
  const ArithmeticSettings& settings() const { return settings_; }

  // Takes the flags of one operation. With software delivery a fault among them
  // is raised at once; with hardware delivery it waits for checkPoint.
  void record(ExceptionFlags raised);
  // Raises the fault among the pending flags, if there is one, and clears them.
  void checkPoint();
  // Raises the fault among `raised` at once, whatever the delivery.
  void raiseNow(ExceptionFlags raised);

 private:
  ArithmeticSettings settings_{};
  FaultDelivery delivery_ = FaultDelivery::Software;
  ExceptionFlags pending_ = 0;
};

}  // namespace qroot::arith
