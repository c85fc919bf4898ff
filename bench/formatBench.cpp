// formatSingle beside the standard library's shortest-exponent forms with seven
// significant digits: std::to_chars(scientific, 6) and snprintf("%.6E"), all on
// the same array of random finite Singles, in the same loop.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/bitCast.h"
#include "console/formatSingle.h"

namespace {

// Uniformly random bit patterns, infinities and NaNs left out.
const std::vector<std::uint32_t>& randomFinitePatterns() {
  // Built on the first call and kept, so every benchmark in the process formats the same values;
  // the fixed seed repeats them from run to run.
  static const std::vector<std::uint32_t> patterns = [] {
    std::vector<std::uint32_t> result;
    std::mt19937 generator(20261224);
    while (result.size() < 4096) {
      const std::uint32_t bits = static_cast<std::uint32_t>(generator());
      // An exponent field of all ones marks an infinity or a NaN: 0x7F800000 is dropped,
      // 0x7F7FFFFF kept. Zeros and subnormals pass too.
      if (((bits >> 23) & 0xFFu) != 0xFFu) result.push_back(bits);
    }
    return result;
  }();
  return patterns;
}

template <typename Format>
void formatAll(benchmark::State& state, Format format) {
  // Fetched before the timed loop, so building the array on first use is not measured.
  const std::vector<std::uint32_t>& patterns = randomFinitePatterns();
  for (auto _ : state) {
    for (const std::uint32_t bits : patterns) {
      char buffer[32];
      const std::size_t length = format(bits, buffer);
      char* written = buffer;
      benchmark::DoNotOptimize(length);
      // Handing over the pointer makes the buffer's address escape; the clobber after it then
      // counts as a read of the buffer, so the compiler cannot drop the stores of the text.
      benchmark::DoNotOptimize(written);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(patterns.size()));
  // Seconds per text, so that the figures compare directly.
  state.counters["perText"] =
      benchmark::Counter(static_cast<double>(patterns.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void formatSingle(benchmark::State& state) {
  formatAll(state, [](std::uint32_t bits, char* buffer) {
    const qroot::console::NumberText text = qroot::console::formatSingle(qroot::Single{bits});
    // Copies the whole array, whatever the text's length, so the size is a compile-time constant;
    // it must not exceed the caller's 32 bytes.
    std::memcpy(buffer, text.bytes, sizeof text.bytes);
    return std::size_t{text.length};
  });
}

void toCharsScientific6(benchmark::State& state) {
  formatAll(state, [](std::uint32_t bits, char* buffer) {
    // The longest text, such as -3.402823e+38, has 13 characters, so the conversion cannot run out
    // of room and the error code goes unread.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + 32, qroot::bitCast<float>(bits), std::chars_format::scientific, 6);
    return static_cast<std::size_t>(result.ptr - buffer);
  });
}

void snprintfE6(benchmark::State& state) {
  formatAll(state, [](std::uint32_t bits, char* buffer) {
    const int length = std::snprintf(buffer, 32, "%.6E", static_cast<double>(qroot::bitCast<float>(bits)));
    return static_cast<std::size_t>(length);
  });
}

BENCHMARK(formatSingle);
BENCHMARK(toCharsScientific6);
BENCHMARK(snprintfE6);

}  // namespace
