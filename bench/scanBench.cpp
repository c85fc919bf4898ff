// scanNumber beside std::from_chars<float> and strtof on the same decimal texts,
// one set per argument, each side reading the same 4096 texts in the same order:
//   0 printed: random floats printed with %.7g and %.9g (enough to round-trip),
//     alternating, as the print statement's seven digits and a little more;
//   1 typed: what a user types for a coefficient: integers, short decimals
//     such as 2.5 or -0.75, a few longer ones and a few exponent forms;
//   2 short: integers and decimals with at most two places after the point.
// Magnitudes stay within 1e-10 to 1e10, so that no side takes its overflow or
// underflow path.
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

constexpr std::size_t textCount = 4096;  // a power of two: the loops wrap with a mask

class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : random_(seed) {}

  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }
  bool chance(std::uint32_t percent) { return below(100) < percent; }

  // A random float of magnitude 1e-10 to 1e10, printed with `format`.
  std::string printed(const char* format) {
    for (;;) {
      const std::uint32_t bits = static_cast<std::uint32_t>(random_());
      float value = 0;
      std::memcpy(&value, &bits, sizeof value);
      const float magnitude = value < 0 ? -value : value;
      if (!(magnitude >= 1e-10f && magnitude <= 1e10f)) continue;
      char text[32];
      std::snprintf(text, sizeof text, format, static_cast<double>(value));
      return text;
    }
  }

  // `count` random digits; with `leading`, the first is not 0.
  std::string digits(std::uint32_t count, bool leading = true) {
    std::string text;
    while (text.size() < count)
      text += static_cast<char>(text.empty() && leading ? '1' + below(9) : '0' + below(10));
    return text;
  }

  std::string sign(std::uint32_t negativePercent) { return chance(negativePercent) ? "-" : ""; }

  // An integer of 1 to `maxDigits` digits, shorter ones more often, now and then 0.
  std::string integer(std::uint32_t maxDigits) {
    return chance(3) ? "0" : digits(1 + below(1 + below(maxDigits)));
  }

  // A decimal with 1 to 3 digits before the point (often a lone 0) and 1 to
  // `maxPlaces` after it.
  std::string shortDecimal(std::uint32_t maxPlaces) {
    std::string text = chance(35) ? "0" : integer(3);
    text += '.';
    text += digits(1 + below(maxPlaces), false);
    return text;
  }

 private:
  std::mt19937 random_;
};

std::vector<std::string> printedTexts() {
  TextMaker maker(1224);
  std::vector<std::string> texts;
  while (texts.size() < textCount) texts.push_back(maker.printed(texts.size() % 2 == 0 ? "%.7g" : "%.9g"));
  return texts;
}

std::vector<std::string> typedTexts() {
  TextMaker maker(1225);
  std::vector<std::string> texts;
  while (texts.size() < textCount) {
    const std::uint32_t kind = maker.below(100);
    std::string text = maker.sign(25);
    if (kind < 40) {
      text += maker.integer(5);  // 3, -12, 250, 1000
    } else if (kind < 80) {
      text += maker.shortDecimal(3);  // 2.5, -0.75, 12.125
    } else if (kind < 90) {
      // A longer decimal: 3.14159, 0.000123, 1234.5678.
      const std::uint32_t leadingZeros = maker.chance(30) ? 1 + maker.below(3) : 0;
      if (leadingZeros > 0) {
        text.append("0.").append(leadingZeros, '0');
        text += maker.digits(3 + maker.below(4));
      } else {
        text += maker.integer(4);
        text += '.';
        text += maker.digits(2 + maker.below(4), false);
      }
    } else {
      // An exponent form: 1e-5, 2.5E+3, 6.02e23, with a significand of one to
      // three digits.
      text += maker.digits(1);
      if (maker.chance(50)) {
        text += '.';
        text += maker.digits(1 + maker.below(2), false);
      }
      text += maker.chance(50) ? "e" : "E";
      const int exponent = static_cast<int>(maker.below(19)) - 9;
      text += exponent < 0 ? "-" : maker.chance(30) ? "+" : "";
      text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> shortTexts() {
  TextMaker maker(1226);
  std::vector<std::string> texts;
  while (texts.size() < textCount) {
    std::string text = maker.sign(25);
    text += maker.chance(50) ? maker.integer(6) : maker.shortDecimal(2);
    texts.push_back(text);
  }
  return texts;
}

const std::vector<std::string>& decimalTexts(const benchmark::State& state) {
  static const std::vector<std::string> sets[] = {printedTexts(), typedTexts(), shortTexts()};
  return sets[state.range(0)];
}

void scanNumberDecimal(benchmark::State& state) {
  const auto& texts = decimalTexts(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qroot::console::scanNumber(texts[i], 0));
    i = (i + 1) & (texts.size() - 1);
  }
}
BENCHMARK(scanNumberDecimal)->Arg(0)->Arg(1)->Arg(2);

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
BENCHMARK(fromCharsFloat)->Arg(0)->Arg(1)->Arg(2);

void strtofDecimal(benchmark::State& state) {
  const auto& texts = decimalTexts(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtof(texts[i].c_str(), nullptr));
    i = (i + 1) & (texts.size() - 1);
  }
}
BENCHMARK(strtofDecimal)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
