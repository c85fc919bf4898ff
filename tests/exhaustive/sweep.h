// The exhaustive sweeps: each checks every case of its domain against a slow,
// independent reference on `threads` threads and counts the outcomes.
#pragma once
#include <cstdint>

namespace qroot::exhaustive {

struct SweepTotals {
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
};

// formatSingle for all 2^32 bit patterns.
SweepTotals sweepFormatSingle(unsigned threads);
// power(b, 2) for every finite Single b.
SweepTotals sweepPowerSquare(unsigned threads);

}  // namespace qroot::exhaustive
