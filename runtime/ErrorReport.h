// The run-time error report and the last steps that every end shares.
#pragma once
#include <cstdint>

#include "base/MessageTable.h"
#include "console/ConsoleOutput.h"

namespace qroot {

// The location a report names: the segment where the Solver's code stands (the
// same on every run) and the offset of the point at which the statement stopped.
struct Location {
  std::uint16_t segment;
  std::uint16_t offset;
};

inline constexpr std::uint16_t solverSegment = 0x0C5E;

// The location of the Solver's position (Program::solverPosition).
Location locationOf(std::uint16_t position);

// "module " is followed by this 8-character field.
inline constexpr Text moduleName = "QROOT   ";

// The report: a line end, the error's text, and for ids below 0x9800
// " in module QROOT    at address SSSS:OOOO"; then a line end.
void writeErrorReport(console::ConsoleOutput& output, MessageId error, Location location);

}  // namespace qroot
