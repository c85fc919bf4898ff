// formatSingle for all 2^32 bit patterns against the exact-expansion reference.
// Threads take blocks of patterns from a shared counter; the first failures are
// printed in hex with both texts.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/formatSingle.h"
#include "tests/exhaustive/sweep.h"
#include "tests/reference/formatReference.h"
#include "tests/support/hexText.h"

namespace qroot::exhaustive {

namespace {

// Workers run sweepBlocks, claiming blocks by number and counting in totals of their own, which
// sweepFormatSingle adds up after joining them. They share just the block counter, the failure
// count and the print lock.
constexpr std::uint64_t patternCount = std::uint64_t{1} << 32;
// Must divide patternCount, as the inner loop does not clip its end: 2^32 / 2^20 gives blocks 0 to
// 4095.
constexpr std::uint64_t blockSize = std::uint64_t{1} << 20;
constexpr std::uint64_t failuresShown = 20;

struct SharedProgress {
  std::atomic<std::uint64_t> nextBlock{0};
  std::atomic<std::uint64_t> failuresSeen{0};
  std::mutex printing;
};

SweepTotals sweepBlocks(SharedProgress& shared) {
  SweepTotals totals;
  for (;;) {
    const std::uint64_t block = shared.nextBlock.fetch_add(1);
    if (block * blockSize >= patternCount) return totals;
    // i is 64 bits wide because the last block's end, 2^32, does not fit in 32.
    for (std::uint64_t i = block * blockSize; i < (block + 1) * blockSize; ++i) {
      const auto bits = static_cast<std::uint32_t>(i);
      const std::string expected = reference::formatSingleReference(bits);
      const std::string_view actual = console::formatSingle(Single{bits}).view();
      if (actual == expected) {
        ++totals.passed;
        continue;
      }
      ++totals.failed;
      // fetch_add returns the count before this failure, so values 0 to 19 print, across all
      // threads together.
      if (shared.failuresSeen.fetch_add(1) < failuresShown) {
        const std::lock_guard<std::mutex> lock(shared.printing);
        std::printf("formatSingle 0x%s: \"%.*s\", reference \"%s\"\n", arith::hexText(Single{bits}).c_str(),
                    static_cast<int>(actual.size()), actual.data(), expected.c_str());
      }
    }
  }
}

}  // namespace

SweepTotals sweepFormatSingle(unsigned threads) {
  SharedProgress shared;
  // Sized before any thread starts, so each worker stores into its own element without a lock.
  std::vector<SweepTotals> results(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back([&, t] { results[t] = sweepBlocks(shared); });
  // The workers hold references to shared and results, so they must finish before the sums are
  // read.
  for (std::thread& worker : workers) worker.join();
  SweepTotals totals;
  for (const SweepTotals& r : results) totals.passed += r.passed, totals.failed += r.failed;
  return totals;
}

}  // namespace qroot::exhaustive
