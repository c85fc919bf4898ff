// Writes generated dialogues as transcript cases, with the bytes that this
// build's qroot writes for them: the foreign builds' transcript runners then
// check that they write the same bytes. Each dialogue also runs with NO87 set;
// where that moves the report's location (a fault delivered in software), the
// case gives it on a software: line, and any other difference is an error.
//
//   qroot_dialogue_cases COUNT [SEED] > cases.txt
//
// The coefficients are drawn from shapes that reach every path of the Solver
// and its faults: small and long integers, decimals, exponent forms, the ends
// of the Single range, zeros, suffixes and radix numbers, a discriminant of
// exactly zero, a = 0; now and then a refused entry comes first, an entry
// holds editing bytes, or the input ends or breaks early.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "tests/program/runQroot.h"
#include "tests/support/hexText.h"

namespace qroot::testing {
namespace {

using Random = std::mt19937_64;

std::size_t below(Random& random, std::size_t n) { return static_cast<std::size_t>(random() % n); }

template <std::size_t N>
std::string oneOf(Random& random, const std::array<const char*, N>& texts) {
  return texts[below(random, N)];
}

std::string digits(Random& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + below(random, 10));
  return text;
}

// text with piece put in at place. (Not std::string::insert, in which g++ 12
// sees an overlapping copy that cannot happen.)
std::string inserted(const std::string& text, std::size_t place, const std::string& piece) {
  return text.substr(0, place) + piece + text.substr(place);
}

// Every draw stands in a statement of its own, so that the dialogues do not
// hang on the order in which a compiler evaluates operands.
std::string coefficient(Random& random) {
  static constexpr std::array<const char*, 14> extremes = {
      "3.4028235E38",  "-3.4028235E38", "3.402823E38", "1.401298E-45", "-1.401298E-45",
      "1.1754944E-38", "1E38",          "2E38",        "2E19",         "1.8446744E19",
      "1E20",          "1E-20",         "1E-30",       "1.7014118E38"};
  static constexpr std::array<const char*, 6> zeros = {"0", "-0", "", ".", "0.0E5", "  "};
  static constexpr std::array<const char*, 3> suffixes = {"!", "#", "%"};
  const std::size_t shape = below(random, 10);
  const std::string sign = below(random, 3) == 0 ? "-" : "";
  const std::size_t length = 1 + below(random, 9);
  const std::string text = digits(random, 9);
  switch (shape) {
    case 0: return sign + text.substr(0, 1);
    case 1: return sign + text.substr(0, length);
    case 2: {
      const std::size_t point = below(random, length + 1);
      return sign + inserted(text.substr(0, length), point, ".");
    }
    case 3: {
      const std::string letter = below(random, 4) == 0 ? "D" : "E";
      const int exponent = static_cast<int>(below(random, 84)) - 45;
      return sign + text.substr(0, std::min<std::size_t>(length, 8)) + letter + std::to_string(exponent);
    }
    case 4: return oneOf(random, extremes);
    case 5: return oneOf(random, zeros);
    case 6: {
      const std::string suffix = oneOf(random, suffixes);
      return sign + text.substr(0, std::min<std::size_t>(length, 5)) + suffix;
    }
    case 7: {
      const bool hexadecimal = below(random, 2) == 0;
      char radix[16];
      std::snprintf(radix, sizeof radix, hexadecimal ? "&H%llX" : "&O%llo",
                    static_cast<unsigned long long>(below(random, 70000)));
      return radix;
    }
    default: {  // a few digits and a point, the commonest entry
      const std::size_t whole = 1 + below(random, 3), fraction = below(random, 3);
      std::string number = sign + text.substr(0, whole);
      if (fraction > 0) number += std::string(1, '.') + text.substr(whole, fraction);
      return number;
    }
  }
}

// a, b, c whose discriminant is exactly zero: b = +-2^k, a = 1, c = 4^(k-1).
std::array<std::string, 3> zeroDiscriminant(Random& random) {
  const int k = static_cast<int>(below(random, 40)) - 20;
  const bool negative = below(random, 2) == 0;
  char b[32], c[32];
  std::snprintf(b, sizeof b, "%s%.9g", negative ? "-" : "", std::ldexp(1.0, k));
  std::snprintf(c, sizeof c, "%.9g", std::ldexp(1.0, 2 * (k - 1)));
  return {"1", b, c};
}

std::string dialogueInput(Random& random) {
  std::array<std::string, 3> entries;
  switch (below(random, 8)) {
    case 0: entries = zeroDiscriminant(random); break;
    case 1: entries = {"0", coefficient(random), coefficient(random)}; break;  // a braced list: in order
    default:
      for (std::string& entry : entries) entry = coefficient(random);
  }
  static constexpr std::array<const char*, 7> refused = {"abc",  "1.5.3",  "1E39", "1,2",
                                                         "12%x", "1E400%", "&H"};
  static constexpr std::array<const char*, 4> editing = {"\x08", "\t", "\x1B", "\x7F"};
  const std::string end = below(random, 3) == 0 ? "\r\n" : "\r";
  std::string input;
  for (std::string& entry : entries) {
    if (below(random, 12) == 0) input += oneOf(random, refused) + end;
    if (below(random, 16) == 0) {
      const std::size_t place = below(random, entry.size() + 1);
      entry = inserted(entry, place, oneOf(random, editing));
    }
    input += entry + end;
  }
  switch (below(random, 24)) {
    case 0: input.resize(below(random, input.size())); break;  // the input ends early
    case 1: {
      const std::size_t place = below(random, input.size());
      input = inserted(input, place, "\x03");  // the break key
      break;
    }
    default: break;
  }
  return input;
}

std::string escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\r') {
      text += "\\r";
    } else if (b == '\n') {
      text += "\\n";
    } else if (b == '\\') {
      text += "\\\\";
    } else if (b < 0x20 || b >= 0x7F) {
      text += "\\x" + arith::hexText(b, 2);
    } else {
      text += c;
    }
  }
  return text;
}

// The location that software delivery reports instead of `plain`'s, or empty
// when the two runs wrote the same bytes; exits when they differ elsewhere.
std::string softwareLocation(const std::string& input, const ProcessRun& plain, const ProcessRun& no87) {
  if (plain.output == no87.output && plain.exitCode == no87.exitCode) return {};
  constexpr std::string_view atAddress = " at address ";
  constexpr std::size_t locationSize = 9;  // SSSS:OOOO
  const std::size_t at = plain.output.rfind(atAddress);
  if (at != std::string::npos && plain.exitCode == no87.exitCode &&
      plain.output.size() == no87.output.size()) {
    const std::size_t location = at + atAddress.size();
    std::string same = no87.output;
    same.replace(location, locationSize, plain.output, location, locationSize);
    if (same == plain.output) return no87.output.substr(location, locationSize);
  }
  std::fprintf(stderr, "with and without NO87 the bytes differ beyond the location, for input %s\n",
               escaped(input).c_str());
  std::exit(1);
}

}  // namespace
}  // namespace qroot::testing

int main(int argc, char** argv) {
  using namespace qroot::testing;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COUNT [SEED]\n", argv[0]);
    return 2;
  }
  const unsigned long count = std::strtoul(argv[1], nullptr, 10);
  Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261224);
  std::printf("# %lu generated dialogues, with the bytes of the build that made them.\n", count);
  for (unsigned long i = 1; i <= count; ++i) {
    RunOptions options;
    options.input = dialogueInput(random);
    const ProcessRun plain = runQroot(options);
    options.environment = {"NO87="};
    const ProcessRun no87 = runQroot(options);
    std::printf("\ncase: dialogue %lu\ninput: %s\noutput: %s\n", i, escaped(options.input).c_str(),
                escaped(plain.output).c_str());
    if (plain.exitCode != 0) std::printf("exit: %d\n", plain.exitCode);
    const std::string location = softwareLocation(options.input, plain, no87);
    if (!location.empty()) std::printf("software: %s\n", location.c_str());
  }
  return 0;
}
