// scanNumber: the syntax of a typed number and its exact conversion to a Single.
//
// A decimal number keeps its first 18 significant digits as an integer M, which
// is scaled by powers of ten in Extended precision (one rounding per product),
// rounded to binary64 and only then to the Single. A number with a radix prefix
// (&H, &O, &) is read as a 16-bit or 32-bit integer. A type suffix (! # % &)
// may follow either; % and & demand an integer literal.
#include "console/scanNumber.h"

#include <cstdint>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "console/powersOfTen.h"
#include "runtime/raiseError.h"

namespace qroot::console {
namespace {

using arith::ExceptionFlags;

// M holds this many decimal digits; later digits are read but left out.
constexpr int significandDigits = 18;
// X, the value of the exponent digits, is held here once it would pass it.
constexpr std::int32_t exponentDigitsLimit = 32767;
// The decimal exponent is limited to this range, which keeps every product of
// the scaling inside the Extended range; beyond it the result would be 0 or an
// overflow in any case.
constexpr std::int64_t smallestDecimalExponent = -346;
constexpr std::int64_t largestDecimalExponent = 314;
// The largest finite binary64 value, (2 - 2^-52) * 2^1023, as an Extended.
constexpr Extended binary64Limit = Extended::fromParts(false, 0x43FE, 0xFFFFFFFFFFFFF800u);

constexpr std::uint64_t powersOfTen64[significandDigits + 1] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
};

constexpr unsigned char upperCase(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The blanks that a decimal number skips wherever they stand.
constexpr bool isDecimalBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr bool isTypeSuffix(unsigned char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// The line with the end of the line as a character of its own (-1), which
// belongs to no number.
class LineReader {
 public:
  LineReader(std::string_view line, std::size_t place) : line_(line), place_(place < line.size() ? place : line.size()) {}

  int peek() const { return place_ < line_.size() ? static_cast<unsigned char>(line_[place_]) : -1; }
  void advance() { ++place_; }
  std::size_t place() const { return place_; }

  // Moves to the next character that is not a decimal blank.
  void skipDecimalBlanks() {
    while (place_ < line_.size() && isDecimalBlank(static_cast<unsigned char>(line_[place_]))) ++place_;
  }
  // Moves past the current character and then past any decimal blanks.
  void advanceDecimal() {
    ++place_;
    skipDecimalBlanks();
  }
  // Step 1 of every field: spaces, tabs and line feeds (not carriage returns).
  void skipLeadingBlanks() {
    while (place_ < line_.size()) {
      const char c = line_[place_];
      if (c != ' ' && c != '\t' && c != '\n') break;
      ++place_;
    }
  }

 private:
  std::string_view line_;
  std::size_t place_;
};

// The state of a decimal number while it is read.
struct NumberScan {
  bool negative = false;
  bool pointRead = false;
  bool exponentRead = false;
  bool digitRead = false;
  std::uint64_t significand = 0;  // the significant digits kept so far
  int keptDigits = 0;             // how many of them
  std::int64_t digitsBeforePoint = 0;
  std::int64_t leadingZeros = 0;
  std::int32_t exponentDigits = 0;  // X
  bool exponentNegative = false;
  // The sign and digits read as one whole number, for the type suffix rules;
  // held at 2^31 + 1 once it would pass 2^31, which is enough to say "too large".
  std::uint64_t integerMagnitude = 0;
};

constexpr std::uint64_t integerMagnitudeCap = (std::uint64_t{1} << 31) + 1;

void readDigit(NumberScan& scan, unsigned digit) {
  scan.digitRead = true;
  if (!scan.pointRead) ++scan.digitsBeforePoint;
  if (digit != 0 || scan.keptDigits != 0) {
    if (scan.keptDigits < significandDigits) {
      scan.significand = scan.significand * 10u + digit;
      ++scan.keptDigits;
    }
  } else {
    ++scan.leadingZeros;
  }
  if (scan.integerMagnitude < integerMagnitudeCap) {
    scan.integerMagnitude = scan.integerMagnitude * 10u + digit;
    if (scan.integerMagnitude > integerMagnitudeCap) scan.integerMagnitude = integerMagnitudeCap;
  }
}

// Sign, significand and exponent, blanks skipped; stops at the first character
// that does not belong to the number.
NumberScan readDecimal(LineReader& reader) {
  NumberScan scan;
  reader.skipDecimalBlanks();
  if (reader.peek() == '+' || reader.peek() == '-') {
    scan.negative = reader.peek() == '-';
    reader.advanceDecimal();
  }
  for (;;) {
    const int c = reader.peek();
    if (c >= '0' && c <= '9') {
      readDigit(scan, static_cast<unsigned>(c - '0'));
    } else if (c == '.') {
      if (scan.pointRead) {
        // A second point ends the significand; it is part of the number only
        // when no digit came before it.
        if (!scan.digitRead) reader.advanceDecimal();
        break;
      }
      scan.pointRead = true;
    } else {
      break;
    }
    reader.advanceDecimal();
  }
  const int letter = reader.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    scan.exponentRead = true;
    reader.advanceDecimal();
    if (reader.peek() == '+' || reader.peek() == '-') {
      scan.exponentNegative = reader.peek() == '-';
      reader.advanceDecimal();
    }
    while (reader.peek() >= '0' && reader.peek() <= '9') {
      const std::int32_t digit = reader.peek() - '0';
      scan.exponentDigits = scan.exponentDigits > (exponentDigitsLimit - digit) / 10
                                ? exponentDigitsLimit
                                : scan.exponentDigits * 10 + digit;
      reader.advanceDecimal();
    }
  }
  return scan;
}

// A non-zero integer as an Extended (exact).
Extended extendedFromInteger(std::uint64_t magnitude) {
  const int shift = arith::countLeadingZeros64(magnitude);
  return Extended::fromParts(false, static_cast<std::uint16_t>(Extended::exponentBias + 63 - shift),
                             magnitude << shift);
}

// An Extended rounded to the Single, with the rounding of a store; an overflow
// there is the fault Overflow.
Single storeToSingle(Extended value) {
  ExceptionFlags flags = 0;
  const Single result = arith::storeSingle(value, flags);
  if ((flags & arith::flag::overflow) != 0) raiseError(ErrorCode::Overflow);
  return result;
}

// The magnitude of a decimal number with a non-zero digit, scaled and rounded
// to binary64; reachesLimit is set instead when it is at least the binary64
// limit.
std::uint64_t scaleDecimal(const NumberScan& scan, bool& reachesLimit) {
  const std::uint64_t m = scan.significand * powersOfTen64[significandDigits - scan.keptDigits];
  std::int64_t e = -significandDigits + scan.digitsBeforePoint - scan.leadingZeros;
  e += scan.exponentNegative ? -std::int64_t{scan.exponentDigits} : std::int64_t{scan.exponentDigits};
  if (e < smallestDecimalExponent) e = smallestDecimalExponent;
  if (e > largestDecimalExponent) e = largestDecimalExponent;

  // |e| in octal, lowest digit first, one rounded product per non-zero digit.
  const PowerOfTenSteps& steps = e < 0 ? powersOfTen.negative : powersOfTen.positive;
  const auto magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  const unsigned units = magnitude & 7u, eights = (magnitude >> 3) & 7u, sixtyFours = magnitude >> 6;
  ExceptionFlags flags = 0;
  Extended v = extendedFromInteger(m);
  if (units != 0) v = arith::multiply(v, steps.units[units - 1], flags);
  if (eights != 0) v = arith::multiply(v, steps.eights[eights - 1], flags);
  if (sixtyFours != 0) v = arith::multiply(v, steps.sixtyFours[sixtyFours - 1], flags);

  // Both are positive and finite: compare exponent, then significand.
  reachesLimit = v.biasedExponent() > binary64Limit.biasedExponent() ||
                 (v.biasedExponent() == binary64Limit.biasedExponent() && v.significand >= binary64Limit.significand);
  return reachesLimit ? 0 : arith::storeBinary64(v, flags);
}

// The type suffix rule for a decimal number.
bool decimalSuffixFits(const NumberScan& scan, unsigned char suffix) {
  if (suffix != '%' && suffix != '&') return true;
  if (!scan.digitRead || scan.pointRead || scan.exponentRead) return false;
  const std::uint64_t largest = suffix == '%' ? 32767u : 2147483647u;
  return scan.integerMagnitude <= largest + (scan.negative ? 1u : 0u);
}

ScanResult scanDecimal(LineReader& reader) {
  const NumberScan scan = readDecimal(reader);
  unsigned char suffix = 0;
  if (reader.peek() >= 0 && isTypeSuffix(static_cast<unsigned char>(reader.peek()))) {
    suffix = static_cast<unsigned char>(reader.peek());
    reader.advance();
  }

  bool reachesLimit = false;
  const std::uint64_t binary64 = scan.keptDigits == 0 ? 0 : scaleDecimal(scan, reachesLimit);
  if (!decimalSuffixFits(scan, suffix)) raiseError(ErrorCode::TypeMismatch);
  if (reachesLimit) raiseError(ErrorCode::Overflow);
  if (scan.keptDigits == 0) return ScanResult{Single{0}, reader.place()};

  ExceptionFlags flags = 0;
  Single value = storeToSingle(arith::loadBinary64(binary64, flags));
  if (scan.negative) value.bits |= 0x80000000u;
  return ScanResult{value, reader.place()};
}

// The value of a hexadecimal or octal digit character; 16 or more for any other.
unsigned radixDigitValue(int c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  const int letter = c >= 0 ? upperCase(static_cast<unsigned char>(c)) : c;
  if (letter >= 'A' && letter <= 'F') return static_cast<unsigned>(letter - 'A' + 10);
  return 16;
}

// A number with a radix prefix; the reader stands on the "&". Nothing is
// skipped inside it.
ScanResult scanRadix(LineReader& reader) {
  reader.advance();
  unsigned base = 8;
  const int letter = reader.peek() >= 0 ? upperCase(static_cast<unsigned char>(reader.peek())) : -1;
  if (letter == 'H' || letter == 'O') {
    base = letter == 'H' ? 16u : 8u;
    reader.advance();
  }
  bool negative = false;
  if (reader.peek() == '+' || reader.peek() == '-') {
    negative = reader.peek() == '-';
    reader.advance();
  }
  // Accumulated as an unsigned 32-bit integer. The digit that carries it past
  // 32 bits is consumed and ends the number, which then is no integer literal
  // and keeps the value modulo 2^32.
  std::uint32_t bits = 0;
  bool digitRead = false;
  bool beyond32Bits = false;
  for (unsigned digit = radixDigitValue(reader.peek()); digit < base; digit = radixDigitValue(reader.peek())) {
    reader.advance();
    digitRead = true;
    const std::uint64_t next = std::uint64_t{bits} * base + digit;
    bits = static_cast<std::uint32_t>(next);
    if (next > 0xFFFFFFFFu) {
      beyond32Bits = true;
      break;
    }
  }
  if (negative) bits = 0u - bits;

  const bool suffixAmpersand = reader.peek() == '&';
  const bool sixteenBits = !suffixAmpersand && bits < 65536u;
  const std::int32_t value =
      sixteenBits ? std::int32_t{static_cast<std::int16_t>(bits)} : static_cast<std::int32_t>(bits);

  if (reader.peek() >= 0 && isTypeSuffix(static_cast<unsigned char>(reader.peek()))) {
    const int suffix = reader.peek();
    reader.advance();
    bool fits = true;
    if (suffix == '%') fits = !beyond32Bits && (sixteenBits || (digitRead && value >= -32768 && value <= 32767));
    if (suffix == '&') fits = !beyond32Bits && digitRead;
    if (!fits) raiseError(ErrorCode::TypeMismatch);
  }

  if (value == 0) return ScanResult{Single{0}, reader.place()};
  const std::uint64_t magnitude = value < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                            : static_cast<std::uint64_t>(value);
  Single result = storeToSingle(extendedFromInteger(magnitude));
  if (value < 0) result.bits |= 0x80000000u;
  return ScanResult{result, reader.place()};
}

}  // namespace

ScanResult scanNumber(std::string_view line, std::size_t start) {
  LineReader reader(line, start);
  reader.skipLeadingBlanks();
  return reader.peek() == '&' ? scanRadix(reader) : scanDecimal(reader);
}

}  // namespace qroot::console
