// differentialRun COUNT [SEED]: runs COUNT seeded operand sets through every
// Extended operation, the power operator's core, formatSingle and scanNumber,
// and writes one line of results (value bits and flags in hex) per set. The
// same program built natively and for WebAssembly must write the same bytes;
// the test WebBuild.DifferentialRun compares the two.
//
// The operands come from the cross-checks' generator (extendedCases.h): table
// exponents crossed with boundary significands, every encoding, and second
// operands near the first, so that sums cancel and quotients land on ties.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "arith/Extended.h"
#include "arith/operations.h"
#include "arith/power.h"
#include "base/raiseError.h"
#include "console/formatSingle.h"
#include "console/scanNumber.h"
#include "tests/arith/extendedCases.h"

namespace qroot::testing {
namespace {

using arith::ExceptionFlags;

class Line {
 public:
  void extended(Extended value, ExceptionFlags flags) {
    append("%04X%016" PRIX64 ":%02X", value.signExponent, value.significand, flags);
  }
  void bits(std::uint64_t value, ExceptionFlags flags) { append("%016" PRIX64 ":%02X", value, flags); }
  void text(std::string_view bytes) {
    text_ += ' ';
    text_.append(bytes);
  }
  void number(unsigned value) { append("%X", value); }
  void write() {
    text_ += '\n';
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    text_.clear();
  }

 private:
  template <typename... Arguments>
  void append(const char* format, Arguments... arguments) {
    char piece[64];
    const int length = std::snprintf(piece, sizeof piece, format, arguments...);
    text_ += ' ';
    text_.append(piece, static_cast<std::size_t>(length));
  }
  std::string text_;
};

// A decimal text as a user might type it: a sign, digits with a point, an
// exponent of either letter, blanks, a type suffix; now and then a byte that
// ends the number or makes it no number at all.
std::string typedNumber(arith::cases::OperandGenerator& random) {
  static constexpr char odd[] = "&HhOo+-.,eEdD !#%x";
  std::string text(static_cast<std::size_t>(random.below(3)), ' ');
  if (random.below(3) == 0) text += random.below(2) != 0 ? '-' : '+';
  const std::uint64_t digits = random.below(30);
  for (std::uint64_t i = 0; i < digits; ++i) {
    if (random.below(12) == 0) text += '.';
    text += static_cast<char>('0' + random.below(10));
  }
  if (random.below(2) != 0) {
    text += "EeDd"[random.below(4)];
    if (random.below(2) != 0) text += random.below(2) != 0 ? '-' : '+';
    const std::uint64_t exponentDigits = random.below(4);
    for (std::uint64_t i = 0; i < exponentDigits; ++i) text += static_cast<char>('0' + random.below(10));
  }
  if (random.below(4) == 0) text += odd[random.below(sizeof odd - 1)];
  return text;
}

void scanned(Line& line, std::string_view text) {
  try {
    const console::ScanResult result = console::scanNumber(text, 0);
    line.bits(result.value.bits, 0);
    line.number(static_cast<unsigned>(result.stop));
  } catch (const RaisedError& error) {
    line.number(0xE000u + static_cast<unsigned>(error.code));
  }
}

void runSet(arith::cases::OperandGenerator& random, Line& line) {
  using namespace arith;
  const Extended a = random.any(), b = random.near(a);
  ExceptionFlags ignored = 0;
  const Single single{random.below(4) == 0 ? storeSingle(a, ignored).bits
                                           : static_cast<std::uint32_t>(random.bits())};
  const std::uint64_t binary64 = random.bits();
  // Scales across the whole exponent range, or any int at all. (Each draw
  // stands in a statement of its own, so that the order in which a compiler
  // evaluates operands does not change the sets.)
  const bool anyScale = random.below(4) == 0;
  const std::int32_t scale = anyScale ? static_cast<std::int32_t>(random.bits())
                                      : static_cast<std::int32_t>(random.below(70000)) - 35000;

  const auto result = [&line](auto operation) {
    ExceptionFlags flags = 0;
    const auto value = operation(flags);
    if constexpr (std::is_same_v<decltype(value), const Extended>) {
      line.extended(value, flags);
    } else if constexpr (std::is_same_v<decltype(value), const Single>) {
      line.bits(value.bits, flags);
    } else if constexpr (std::is_same_v<decltype(value), const Relation>) {
      line.bits(static_cast<std::uint64_t>(value), flags);
    } else {
      line.bits(value, flags);
    }
  };
  result([&](ExceptionFlags& f) { return add(a, b, f); });
  result([&](ExceptionFlags& f) { return subtract(a, b, f); });
  result([&](ExceptionFlags& f) { return multiply(a, b, f); });
  result([&](ExceptionFlags& f) { return divide(a, b, f); });
  result([&](ExceptionFlags&) { return negate(a); });
  result([&](ExceptionFlags& f) { return squareRoot(a, f); });
  result([&](ExceptionFlags& f) { return compare(a, b, f); });
  result([&](ExceptionFlags& f) { return scaleByPowerOfTwo(a, scale, f); });
  result([&](ExceptionFlags& f) { return yLog2x(b, a, f); });
  result([&](ExceptionFlags& f) { return exp2m1(a, f); });
  result([&](ExceptionFlags& f) { return loadSingle(single, f); });
  result([&](ExceptionFlags& f) { return loadBinary64(binary64, f); });
  result([&](ExceptionFlags& f) { return storeSingle(a, f); });
  result([&](ExceptionFlags& f) { return storeBinary64(a, f); });
  // The power operator: on the two operands, and on a Single squared, as the
  // Solver's b^2.
  const Extended two = Extended::fromParts(false, 0x4000, Extended::integerBit);
  for (const auto& [base, exponent] : {std::pair{a, b}, std::pair{loadSingle(single, ignored), two}}) {
    ExceptionFlags flags = 0;
    const PowerOutcome outcome = powerCore(base, exponent, flags);
    line.extended(outcome.value, flags);
    line.number(static_cast<unsigned>(outcome.condition));
  }
  // The printed form of the Single, read back, and a typed number read.
  const console::NumberText printed = console::formatSingle(single);
  line.text(printed.view());
  scanned(line, printed.view());
  const std::string typed = typedNumber(random);
  line.text("[" + typed + "]");
  scanned(line, typed);
}

}  // namespace
}  // namespace qroot::testing

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: differentialRun COUNT [SEED]\n");
    return 2;
  }
  const unsigned long count = std::strtoul(argv[1], nullptr, 10);
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20;
  qroot::arith::cases::OperandGenerator random(seed);
  qroot::testing::Line line;
  for (unsigned long i = 0; i < count; ++i) {
    qroot::testing::runSet(random, line);
    line.write();
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
