// The exhaustive sweep: every Single bit pattern through formatSingle, and
// power(b, 2) for every finite Single b, each against its slow reference.
// Ends with the line "N passed, M failed"; exits 1 when anything failed.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/exhaustive/sweep.h"

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  if (argc > 1) threads = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  if (threads == 0) threads = 1;
  using qroot::exhaustive::SweepTotals;
  const SweepTotals format = qroot::exhaustive::sweepFormatSingle(threads);
  std::printf("formatSingle: %llu passed, %llu failed\n", static_cast<unsigned long long>(format.passed),
              static_cast<unsigned long long>(format.failed));
  const SweepTotals square = qroot::exhaustive::sweepPowerSquare(threads);
  std::printf("power(b, 2): %llu passed, %llu failed\n", static_cast<unsigned long long>(square.passed),
              static_cast<unsigned long long>(square.failed));
  const unsigned long long passed = format.passed + square.passed, failed = format.failed + square.failed;
  std::printf("%llu passed, %llu failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
