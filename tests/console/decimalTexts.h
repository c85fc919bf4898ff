// Random decimal texts for the number reader's sampled checks, each with the
// significand M and decimal exponent e that the test derives on its own.
#pragma once
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "base/raiseError.h"
#include "console/scanNumber.h"
#include "tests/support/hexText.h"

namespace qroot::console {

// What a reading gives, as one comparable text: the Single's bits and the stop
// place, or the error raised.
inline std::string readingText(std::uint32_t bits, std::size_t stop) {
  return arith::hexText(Single{bits}) + " stop " + std::to_string(stop);
}

inline std::string readingOf(const std::string& line) {
  try {
    const ScanResult result = scanNumber(line, 0);
    return readingText(result.value.bits, result.stop);
  } catch (const RaisedError& error) {
    return "error " + std::to_string(static_cast<int>(error.code));
  }
}

// A decimal text with the significand M and the decimal exponent e it stands
// for, derived from its pieces: the digit string without its leading zeros has
// n digits, M is its first 18 digits padded with zeros to 18, and the value is
// M * 10^e with e = (n - 18) + (digits before the point - all digits) +- X.
struct DecimalText {
  std::string text;
  std::uint64_t m = 0;
  std::int64_t e = 0;
  bool negative = false;
};

class TextMaker {
 public:
  explicit TextMaker(std::uint64_t seed) : random_(seed) {}

  DecimalText make() {
    const Digits digits = makeDigits();
    DecimalText result;
    result.negative = chance(3);
    const std::size_t length = digits.text.size();
    const std::size_t point = chance(4) ? length : below(length + 1);
    const bool writePoint = point != length || chance(5);

    const std::size_t zeros = digits.text.find_first_not_of('0');
    const std::size_t n = zeros == std::string::npos ? 0 : length - zeros;
    for (std::size_t i = 0; i < 18; ++i) {
      const char d = zeros != std::string::npos && zeros + i < length ? digits.text[zeros + i] : '0';
      result.m = result.m * 10u + static_cast<unsigned>(d - '0');
    }
    const auto pointShift = static_cast<std::int64_t>(point) - static_cast<std::int64_t>(length);
    const std::int64_t base = static_cast<std::int64_t>(n) - 18 + pointShift;

    std::int64_t x = 0;
    if (digits.scaled && !chance(8)) {
      x = digits.scale - pointShift;  // keeps the value the digits were made for
    } else {
      // A decimal exponent mostly where a Single lives, else across the whole
      // range and a bit beyond.
      x = (chance(2) ? -20 + signedBelow(50) : -15 + signedBelow(345)) - base;
    }
    if (chance(50)) x = x < 0 ? x - 40000 : x + 40000;  // beyond the held 32767
    std::string exponent;
    if (x != 0 || chance(2)) {
      exponent += "EeDd"[below(4)];
      if (x < 0) {
        exponent += '-';
      } else if (chance(3)) {
        exponent += '+';
      }
      exponent += std::to_string(x < 0 ? -x : x);
    }
    const std::int64_t held = std::min<std::int64_t>(x < 0 ? -x : x, 32767);
    result.e = base + (x < 0 ? -held : held);

    std::string plain = result.negative ? "-" : (chance(8) ? "+" : "");
    plain += digits.text.substr(0, point);
    if (writePoint) plain += '.';
    plain += digits.text.substr(point);
    plain += exponent;
    if (chance(8)) plain += "!#"[below(2)];
    result.text = chance(10) ? withBlanks(plain) : plain;
    return result;
  }

 private:
  // A digit string, and for printed values the power of ten that the digits,
  // read as an integer, are to be multiplied by.
  struct Digits {
    std::string text;
    bool scaled = false;
    std::int64_t scale = 0;
  };

  // Random digits; or the digits of the middle between two Singles, where the
  // binary64 step makes a tie for the Single; or those of a random binary64
  // value, denormals and the largest included. Printed values get 14 to 23
  // digits and sometimes a changed last digit. Or the 17 to 20 digits next to
  // a binary64 half-way point beside the middle between two Singles, where a
  // few units in the scaling decide the Single.
  Digits makeDigits() {
    Digits digits;
    digits.text.assign(below(4), '0');
    const std::uint64_t kind = random_() % 4;
    if (kind == 3) return nearHalfWay(digits);
    if (kind == 2) {
      const std::size_t count = chance(8) ? 1 + below(40) : 1 + below(20);
      for (std::size_t i = 0; i < count; ++i) digits.text += static_cast<char>('0' + below(10));
      return digits;
    }
    double printed = 0;
    if (kind == 0) {
      std::uint32_t bits = static_cast<std::uint32_t>(below(0x7F7FFFFF));
      float low = 0, high = 0;
      std::memcpy(&low, &bits, sizeof low);
      ++bits;
      std::memcpy(&high, &bits, sizeof high);
      printed = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    } else {
      const std::uint64_t bits = random_() % 0x7FF0000000000000u;
      std::memcpy(&printed, &bits, sizeof printed);
    }
    const int fractionDigits = static_cast<int>(13 + below(10));
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", fractionDigits, printed);
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') digits.text += *p;
    }
    if (chance(2)) digits.text.back() = static_cast<char>('0' + below(10));
    digits.scaled = true;
    digits.scale = std::stoll(p + 1) - fractionDigits;
    return digits;
  }

  Digits nearHalfWay(Digits digits) {
    float low = 0, high = 0;
    std::uint32_t bits = static_cast<std::uint32_t>(0x00800000u + below(0x7F000000u - 0x00800000u));
    std::memcpy(&low, &bits, sizeof low);
    ++bits;
    std::memcpy(&high, &bits, sizeof high);
    const double middle = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    const double beside = chance(2) ? std::nextafter(middle, 0.0) : std::nextafter(middle, 1e300);
    const mpq_class target = (mpq_class(middle) + mpq_class(beside)) / 2;
    const std::int64_t count = 17 + static_cast<std::int64_t>(below(4));
    const std::int64_t scale = static_cast<std::int64_t>(std::floor(std::log10(middle))) - (count - 1);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
    const mpq_class scaled = scale < 0 ? mpq_class(target * power) : mpq_class(target / power);
    mpz_class d = scaled.get_num() / scaled.get_den();
    if (chance(2)) ++d;
    digits.text += d.get_str();
    digits.scaled = true;
    digits.scale = scale;
    return digits;
  }

  std::string withBlanks(const std::string& plain) {
    std::string spaced;
    for (const char c : plain) {
      if (c == '!' || c == '#' || chance(3)) spaced += " \t\r\n"[below(4)];
      spaced += c;
    }
    return spaced;
  }

  bool chance(std::uint64_t oneIn) { return random_() % oneIn == 0; }
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }
  std::int64_t signedBelow(std::int64_t bound) {
    return static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(2 * bound + 1)) - bound;
  }

  std::mt19937_64 random_;
};

// A count or seed of a sampled check, from the environment for longer runs.
inline std::uint64_t sampleSetting(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : otherwise;
}

// Reads `count` texts of the maker and compares each reading with what the
// reference makes of the text's M and e (its Single's bits, or nothing where
// the value overflows: error 6); the first 20 disagreements are reported.
template <class Reference>
void expectReadingsAgree(TextMaker& maker, std::uint64_t count, const char* referenceName,
                         Reference reference) {
  int failures = 0;
  for (std::uint64_t i = 0; i < count && failures < 20; ++i) {
    const DecimalText t = maker.make();
    const std::optional<std::uint32_t> bits = reference(t.m, t.e, t.negative);
    const std::string expected = bits ? readingText(*bits, t.text.size()) : "error 6";
    const std::string actual = readingOf(t.text);
    if (actual != expected) {
      ++failures;
      ADD_FAILURE() << "text \"" << t.text << "\" (M " << t.m << ", e " << t.e << "): got " << actual << ", "
                    << referenceName << " " << expected;
    }
  }
}

}  // namespace qroot::console
