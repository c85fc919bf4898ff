// The Solver's position: a count of the statement operations and arithmetic
// steps carried out so far. The Solver runs each of its points with a fixed
// count before it, whatever the input, so the count names the point at which a
// statement stopped, in the same way on every run; the error report turns it
// into the location's offset.
#pragma once
#include <cstdint>

namespace qroot {

inline std::uint16_t solverPosition = 0;

inline void advanceSolverPosition() { ++solverPosition; }

}  // namespace qroot
