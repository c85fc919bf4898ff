// scanNumber beside std::from_chars<float> and strtof on the same decimal texts.
// Argument 0: random floats printed with %.7g and %.9g (enough to round-trip),
// alternating. Argument 1: short numbers as a user types them, %.3g.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/scanNumber.h"

namespace {

std::vector<std::string> makeTexts(bool typed) {
  std::mt19937 random(1224);
  std::vector<std::string> result;
  while (result.size() < 4096) {  // a power of two: the loops wrap with a mask
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // Magnitudes a user types: 1e-10 to 1e10, so that neither side hits its
    // overflow or underflow path.
    const float magnitude = value < 0 ? -value : value;
    if (!(magnitude >= 1e-10f && magnitude <= 1e10f)) continue;
    const char* format = typed ? "%.3g" : result.size() % 2 == 0 ? "%.7g" : "%.9g";
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    result.emplace_back(text);
  }
  return result;
}

const std::vector<std::string>& decimalTexts(const benchmark::State& state) {
  static const std::vector<std::string> printed = makeTexts(false);
  static const std::vector<std::string> typed = makeTexts(true);
  return state.range(0) == 0 ? printed : typed;
}

void scanNumberDecimal(benchmark::State& state) {
  const auto& texts = decimalTexts(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qroot::console::scanNumber(texts[i], 0));
    i = (i + 1) & (texts.size() - 1);
  }
}
BENCHMARK(scanNumberDecimal)->Arg(0)->Arg(1);

void fromCharsFloat(benchmark::State& state) {
  const auto& texts = decimalTexts(state);
  std::size_t i = 0;
  for (auto _ : state) {
    float value = 0;
    const std::string& text = texts[i];
    benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
    benchmark::DoNotOptimize(value);
    i = (i + 1) & (texts.size() - 1);
  }
}
BENCHMARK(fromCharsFloat)->Arg(0)->Arg(1);

void strtofDecimal(benchmark::State& state) {
  const auto& texts = decimalTexts(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtof(texts[i].c_str(), nullptr));
    i = (i + 1) & (texts.size() - 1);
  }
}
BENCHMARK(strtofDecimal)->Arg(0)->Arg(1);

}  // namespace
