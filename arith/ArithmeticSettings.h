// ArithmeticSettings: the fixed evaluation settings of the program, the x87
// control word 0x1332: precision 64 bits, rounding to nearest (ties to even),
// affine infinity; invalid operation, division by zero and overflow are faults;
// denormal operand, underflow and inexact result are masked (no fault).
#pragma once
#include <cstdint>

#include "arith/ExceptionFlags.h"

namespace qroot::arith {

struct ArithmeticSettings {
  // The flags (status-word bits) whose exceptions are faults, i.e. not masked.
  ExceptionFlags faults = flag::invalid | flag::zeroDivide | flag::overflow;

  // The same settings as an x87 control word (precision and rounding are fixed).
  constexpr std::uint16_t controlWord() const {
    constexpr std::uint16_t affinePrecision64Nearest = 0x1300;
    return static_cast<std::uint16_t>(affinePrecision64Nearest | (flag::statusWord & ~faults));
  }
  friend constexpr bool operator==(ArithmeticSettings, ArithmeticSettings) = default;
};

inline constexpr ArithmeticSettings programSettings{};
static_assert(programSettings.controlWord() == 0x1332);

}  // namespace qroot::arith
