// FCHS: the sign bit inverted; exact for every encoding, NaNs included.
#include "arith/operations.h"

namespace qroot::arith {

Extended negate(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ 0x8000u)};
}

}  // namespace qroot::arith
