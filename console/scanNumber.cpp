// scanNumber: the syntax of a typed number and its exact conversion to a Single.
//
// A decimal number keeps its first 18 significant digits as an integer M, which
// is scaled by powers of ten in Extended precision (one rounding per product),
// rounded to binary64 and only then to the Single. A number with a radix prefix
// (&H, &O, &) is read as a 16-bit or 32-bit integer. A type suffix (! # % &)
// may follow either; % and & demand an integer literal.
#include "console/scanNumber.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/inlineOperations.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "base/raiseError.h"
#include "console/powersOfTen.h"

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

// The line as bytes; every read is checked against its end, which belongs to
// no number.
struct Line {
  const char* bytes;
  std::size_t size;

  unsigned char at(std::size_t place) const { return static_cast<unsigned char>(bytes[place]); }
  // The first place from `place` on that holds no decimal blank.
  std::size_t skipDecimalBlanks(std::size_t place) const {
    while (place < size && isDecimalBlank(at(place))) ++place;
    return place;
  }
  // The eight bytes from `place` on, the first in the lowest byte; the places
  // past the end of the line read as 0, which is no digit.
  std::uint64_t wordAt(std::size_t place) const {
    if (place >= size) return 0;
    return load(place, std::min<std::size_t>(size - place, 8));
  }

 private:
  // The `count` bytes (0 to 8) from `place` on, all inside the line, the first
  // in the lowest byte; shorter runs are read as two overlapping halves.
  std::uint64_t load(std::size_t place, std::size_t count) const {
    if (count == 8) return loadWhole<8>(place);
    if (count >= 4) return loadWhole<4>(place) | (loadWhole<4>(place + count - 4) << (8 * (count - 4)));
    if (count >= 2) return loadWhole<2>(place) | (loadWhole<2>(place + count - 2) << (8 * (count - 2)));
    return count == 0 ? 0 : at(place);
  }
  template <std::size_t count>
  std::uint64_t loadWhole(std::size_t place) const {
    if constexpr (std::endian::native == std::endian::little) {
      std::conditional_t<count == 8, std::uint64_t,
                         std::conditional_t<count == 4, std::uint32_t, std::uint16_t>>
          word = 0;
      std::memcpy(&word, bytes + place, sizeof word);
      return word;
    } else {
      std::uint64_t word = 0;
      for (std::size_t i = count; i > 0; --i) word = (word << 8) | at(place + i - 1);
      return word;
    }
  }
};

// How many of the bytes of a word, from the lowest up, are decimal digits
// before the first that is not. Adding 0x46 sets the high bit of a byte above
// '9', subtracting 0x30 that of one below '0' or from 0xB0 up, and a byte from
// 0x80 has it set in the sum. A carry or borrow can only start at a byte that
// is no digit, so the lowest such byte is always found.
inline int digitRunLength(std::uint64_t word) {
  const std::uint64_t noDigit =
      ((word + 0x4646464646464646u) | (word - 0x3030303030303030u)) & 0x8080808080808080u;
  return noDigit == 0 ? 8 : std::countr_zero(noDigit) / 8;
}

// How many of the bytes of a word, from the lowest up, are "0".
inline int zeroRunLength(std::uint64_t word) {
  const std::uint64_t differs = word ^ 0x3030303030303030u;
  return differs == 0 ? 8 : std::countr_zero(differs) / 8;
}

// The value of the lowest `count` bytes of a word (1 to 8), all digits, the
// lowest the most significant: they are moved to the top, the rest becoming
// leading zeros, and combined in pairs, quadruples and the whole, each step
// one multiply on all lanes at once.
constexpr std::uint64_t digitsValue(std::uint64_t word, int count) {
  word = (word << (8 * (8 - count))) & 0x0F0F0F0F0F0F0F0Fu;
  word = (word * 10u + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100u + (word >> 16)) & 0x0000FFFF0000FFFFu;
  return (word * 10000u + (word >> 32)) & 0xFFFFFFFFu;
}

constexpr bool isDigit(unsigned char c) { return static_cast<unsigned>(c) - '0' < 10u; }

// The state of a decimal number after it was read.
struct NumberScan {
  bool negative = false;
  bool pointRead = false;
  bool exponentRead = false;
  std::uint64_t significand = 0;  // the significant digits kept, at most 18
  int keptDigits = 0;
  std::int64_t digits = 0;  // every digit read
  std::int64_t digitsBeforePoint = 0;
  std::int64_t leadingZeros = 0;
  std::int32_t exponentDigits = 0;  // X
  bool exponentNegative = false;
};

// Reads the exponent after its letter: an optional sign, then digits, blanks
// skipped. Returns the place after it.
std::size_t readExponent(const Line& line, std::size_t place, NumberScan& scan) {
  scan.exponentRead = true;
  place = line.skipDecimalBlanks(place);
  if (place < line.size && (line.at(place) == '+' || line.at(place) == '-')) {
    scan.exponentNegative = line.at(place) == '-';
    place = line.skipDecimalBlanks(place + 1);
  }
  while (place < line.size && isDigit(line.at(place))) {
    const auto digit = static_cast<std::int32_t>(line.at(place) - '0');
    scan.exponentDigits = scan.exponentDigits > (exponentDigitsLimit - digit) / 10
                              ? exponentDigitsLimit
                              : scan.exponentDigits * 10 + digit;
    place = line.skipDecimalBlanks(place + 1);
  }
  return place;
}

constexpr bool isExponentLetter(unsigned char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Reads a run of digits from `place` a word at a time: counts them, counts
// the leading zeros while no significant digit has come, and keeps up to 18
// significant digits. Returns the place after the run.
[[gnu::always_inline]] inline std::size_t readDigitRun(const Line& line, std::size_t place,
                                                       NumberScan& scan) {
  for (;;) {
    const std::uint64_t word = line.wordAt(place);
    const int length = digitRunLength(word);
    int zeros = 0;
    if (scan.keptDigits == 0) {
      zeros = std::min(zeroRunLength(word), length);
      scan.leadingZeros += zeros;
    }
    const int kept = std::min(length - zeros, significandDigits - scan.keptDigits);
    if (kept > 0) {
      scan.significand = scan.significand * powersOfTen64[kept] + digitsValue(word >> (8 * zeros), kept);
      scan.keptDigits += kept;
    }
    scan.digits += length;
    place += static_cast<std::size_t>(length);
    if (length < 8) return place;
  }
}

// The common case, read a word at a time: a decimal number without blanks,
// without a second point and with at most four exponent digits. Returns false
// for any other text, which the general reading then takes; else sets `place`
// to the stop.
bool readPlainDecimal(const Line& line, std::size_t& place, NumberScan& scan) {
  std::size_t p = place;
  if (p < line.size && (line.at(p) == '+' || line.at(p) == '-')) {
    scan.negative = line.at(p) == '-';
    ++p;
  }
  p = readDigitRun(line, p, scan);
  scan.digitsBeforePoint = scan.digits;
  if (p < line.size && line.at(p) == '.') {
    scan.pointRead = true;
    p = readDigitRun(line, p + 1, scan);
    if (p < line.size && line.at(p) == '.') return false;
  }
  if (p < line.size && isExponentLetter(line.at(p))) {
    scan.exponentRead = true;
    ++p;
    if (p < line.size && (line.at(p) == '+' || line.at(p) == '-')) {
      scan.exponentNegative = line.at(p) == '-';
      ++p;
    }
    const std::uint64_t word = line.wordAt(p);
    const int length = digitRunLength(word);
    if (length > 4) return false;
    if (length > 0) scan.exponentDigits = static_cast<std::int32_t>(digitsValue(word, length));
    p += static_cast<std::size_t>(length);
  }
  if (p < line.size && isDecimalBlank(line.at(p))) return false;
  place = p;
  return true;
}

// The most common case, a byte at a time: readPlainDecimal's syntax with at
// most 18 digits after the leading zeros and at most four exponent digits.
// Returns false, leaving `scan` as it was, for any other text; else fills
// `scan` and sets `place` to the stop.
[[gnu::always_inline]] inline bool readShortDecimal(const Line& line, std::size_t& place, NumberScan& scan) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.bytes) + place;
  const unsigned char* const end = reinterpret_cast<const unsigned char*>(line.bytes) + line.size;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  // All digits go into the significand (modulo 2^64); the general reading
  // takes more than 18 after the leading zeros.
  std::uint64_t significand = 0;
  std::size_t leadingZeros = 0;
  const unsigned char* significantStart = nullptr;  // the first significant digit
  const auto readDigits = [&] {
    if (significantStart == nullptr) {
      const unsigned char* const zerosStart = p;
      while (p < end && *p == '0') ++p;
      leadingZeros += static_cast<std::size_t>(p - zerosStart);
      if (p < end && isDigit(*p)) significantStart = p;
    }
    for (; p < end && isDigit(*p); ++p) significand = significand * 10u + static_cast<unsigned>(*p - '0');
  };
  const unsigned char* const integerStart = p;
  readDigits();
  const auto integerDigits = static_cast<std::size_t>(p - integerStart);
  const bool pointRead = p < end && *p == '.';
  if (pointRead) {
    ++p;
    readDigits();
    if (p < end && *p == '.') return false;  // a second point
  }
  if (significantStart == nullptr) return false;
  const auto digits = static_cast<std::size_t>(p - integerStart) - (pointRead ? 1u : 0u);
  if (digits - leadingZeros > static_cast<std::size_t>(significandDigits)) return false;
  bool exponentRead = false, exponentNegative = false;
  std::uint32_t exponentDigits = 0;
  if (p < end && isExponentLetter(*p)) {
    exponentRead = true;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
    const unsigned char* const first = p;
    for (; p < end && isDigit(*p); ++p)
      exponentDigits = exponentDigits * 10u + static_cast<unsigned>(*p - '0');
    if (p - first > 4) return false;
  }
  if (p < end && isDecimalBlank(*p)) return false;

  scan.negative = negative;
  scan.pointRead = pointRead;
  scan.exponentRead = exponentRead;
  scan.significand = significand;
  scan.keptDigits = static_cast<int>(digits - leadingZeros);
  scan.digits = static_cast<std::int64_t>(digits);
  scan.digitsBeforePoint = static_cast<std::int64_t>(integerDigits);
  scan.leadingZeros = static_cast<std::int64_t>(leadingZeros);
  scan.exponentDigits = static_cast<std::int32_t>(exponentDigits);
  scan.exponentNegative = exponentNegative;
  place = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(line.bytes));
  return true;
}

// Sign, significand and exponent, blanks skipped wherever they stand; returns
// the place of the first character that does not belong to the number.
std::size_t readDecimal(const Line& line, std::size_t place, NumberScan& scan) {
  place = line.skipDecimalBlanks(place);
  if (place < line.size && (line.at(place) == '+' || line.at(place) == '-')) {
    scan.negative = line.at(place) == '-';
    place = line.skipDecimalBlanks(place + 1);
  }
  for (; place < line.size; ++place) {
    const unsigned char c = line.at(place);
    const unsigned digit = static_cast<unsigned>(c) - '0';
    if (digit < 10) {
      ++scan.digits;
      if (scan.keptDigits == 0 && digit == 0) {
        ++scan.leadingZeros;
      } else if (scan.keptDigits < significandDigits) {
        scan.significand = scan.significand * 10u + digit;
        ++scan.keptDigits;
      }
    } else if (c == '.') {
      if (scan.pointRead) {
        // A second point ends the significand; it is part of the number only
        // when no digit came before it.
        if (scan.digits == 0) place = line.skipDecimalBlanks(place + 1);
        break;
      }
      scan.pointRead = true;
      scan.digitsBeforePoint = scan.digits;
    } else if (!isDecimalBlank(c)) {
      break;
    }
  }
  if (!scan.pointRead) scan.digitsBeforePoint = scan.digits;

  if (place < line.size && isExponentLetter(line.at(place))) place = readExponent(line, place + 1, scan);
  return place;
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
  const Single result = arith::storeSingleInline(value, flags);
  if ((flags & arith::flag::overflow) != 0) raiseError(ErrorCode::Overflow);
  return result;
}

// M, the kept digits padded with zeros to 18.
std::uint64_t significandM(const NumberScan& scan) {
  return scan.significand * powersOfTen64[significandDigits - scan.keptDigits];
}

// e, the decimal exponent of M (before the clamp).
std::int64_t decimalExponent(const NumberScan& scan) {
  const std::int64_t e = -significandDigits + scan.digitsBeforePoint - scan.leadingZeros;
  return e + (scan.exponentNegative ? -std::int64_t{scan.exponentDigits} : std::int64_t{scan.exponentDigits});
}

// 10^d and 10^(8d) for the octal digits d = 0..7 of an exponent of magnitude
// below 64, in one direction. A step whose digit is 0 multiplies by 10^0 = 1,
// which is exact and leaves the value as it is, so such an exponent takes the
// same two products whatever its digits.
struct ShortSteps {
  Extended units[8];
  Extended eights[8];
};

constexpr ShortSteps shortSteps(const PowerOfTenSteps& steps) {
  constexpr Extended one = Extended::fromParts(false, Extended::exponentBias, Extended::integerBit);
  ShortSteps result{{one}, {one}};
  for (int d = 1; d < 8; ++d) {
    result.units[d] = steps.units[d - 1];
    result.eights[d] = steps.eights[d - 1];
  }
  return result;
}

constexpr ShortSteps shortStepsUp = shortSteps(powersOfTen.positive);
constexpr ShortSteps shortStepsDown = shortSteps(powersOfTen.negative);

// The magnitude of a decimal number with a non-zero digit and a decimal
// exponent e with |e| < 64, as a Single: scaled, rounded to binary64 and then
// to the Single. M * 10^e lies below 10^18 * 10^63 < 2^270, far from the
// binary64 limit.
[[gnu::always_inline]] inline Single scaleShortDecimal(std::uint64_t m, std::int64_t e) {
  const ShortSteps& steps = e < 0 ? shortStepsDown : shortStepsUp;
  const auto magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  // M and the factors are normal and positive, and so is each product: the
  // significands are multiplied without the operand checks.
  ExceptionFlags flags = 0;
  Extended v = extendedFromInteger(m);
  const Extended& units = steps.units[magnitude & 7u];
  v = arith::multiplySignificands(false, v.biasedExponent(), v.significand, units.biasedExponent(),
                                  units.significand, flags);
  const Extended& eights = steps.eights[magnitude >> 3];
  v = arith::multiplySignificands(false, v.biasedExponent(), v.significand, eights.biasedExponent(),
                                  eights.significand, flags);
  // The binary64 store cannot overflow, so an overflow is the Single's.
  ExceptionFlags storeFlags = 0;
  const Single result = arith::storeSingleThroughBinary64Inline(v, storeFlags);
  if ((storeFlags & arith::flag::overflow) != 0) raiseError(ErrorCode::Overflow);
  return result;
}

// The magnitude of a decimal number with a non-zero digit, scaled and rounded
// to binary64; reachesLimit is set instead when it is at least the binary64
// limit.
std::uint64_t scaleDecimal(const NumberScan& scan, bool& reachesLimit) {
  const std::uint64_t m = significandM(scan);
  std::int64_t e = decimalExponent(scan);
  if (e < smallestDecimalExponent) e = smallestDecimalExponent;
  if (e > largestDecimalExponent) e = largestDecimalExponent;

  // |e| in octal, lowest digit first, one rounded product per non-zero digit.
  const PowerOfTenSteps& steps = e < 0 ? powersOfTen.negative : powersOfTen.positive;
  const auto magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  const unsigned units = magnitude & 7u, eights = (magnitude >> 3) & 7u, sixtyFours = magnitude >> 6;
  ExceptionFlags flags = 0;
  Extended v = extendedFromInteger(m);
  if (units != 0) v = arith::multiplyInline(v, steps.units[units - 1], flags);
  if (eights != 0) v = arith::multiplyInline(v, steps.eights[eights - 1], flags);
  if (sixtyFours != 0) v = arith::multiplyInline(v, steps.sixtyFours[sixtyFours - 1], flags);

  // Both are positive and finite: compare exponent, then significand.
  reachesLimit =
      v.biasedExponent() > binary64Limit.biasedExponent() ||
      (v.biasedExponent() == binary64Limit.biasedExponent() && v.significand >= binary64Limit.significand);
  return reachesLimit ? 0 : arith::storeBinary64Inline(v, flags);
}

// The type suffix rule for a decimal number. An integer literal has a digit,
// no point and no exponent letter, and a value within 32 bits; with at most 10
// significant digits, all of them are kept in the significand.
bool decimalSuffixFits(const NumberScan& scan, unsigned char suffix) {
  if (suffix != '%' && suffix != '&') return true;
  if (scan.digits == 0 || scan.pointRead || scan.exponentRead) return false;
  if (scan.digits - scan.leadingZeros > 10) return false;
  const std::uint64_t largest = suffix == '%' ? 32767u : 2147483647u;
  return scan.significand <= largest + (scan.negative ? 1u : 0u);
}

[[gnu::noinline]] ScanResult scanDecimal(const Line& line, std::size_t place) {
  NumberScan scan;
  if (!readShortDecimal(line, place, scan) && !readPlainDecimal(line, place, scan)) {
    scan = NumberScan{};
    place = readDecimal(line, place, scan);
  }
  unsigned char suffix = 0;
  if (place < line.size && isTypeSuffix(line.at(place))) suffix = line.at(place++);

  // The common case: a value that fits any suffix, no overflow before the
  // Single, and an exponent that takes two products.
  if (scan.keptDigits != 0 && suffix != '%' && suffix != '&') {
    const std::int64_t e = decimalExponent(scan);
    if (e > -64 && e < 64) {
      Single value = scaleShortDecimal(significandM(scan), e);
      if (scan.negative) value.bits |= 0x80000000u;
      return ScanResult{value, place};
    }
  }

  bool reachesLimit = false;
  const std::uint64_t binary64 = scan.keptDigits == 0 ? 0 : scaleDecimal(scan, reachesLimit);
  if (!decimalSuffixFits(scan, suffix)) raiseError(ErrorCode::TypeMismatch);
  if (reachesLimit) raiseError(ErrorCode::Overflow);
  if (scan.keptDigits == 0) return ScanResult{Single{0}, place};

  ExceptionFlags flags = 0;
  Single value = storeToSingle(arith::loadBinary64Inline(binary64, flags));
  if (scan.negative) value.bits |= 0x80000000u;
  return ScanResult{value, place};
}

// The value of a hexadecimal or octal digit character; 16 for any other.
unsigned radixDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  const unsigned char letter = upperCase(c);
  if (letter >= 'A' && letter <= 'F') return static_cast<unsigned>(letter - 'A' + 10);
  return 16;
}

// A number with a radix prefix, from the place after the "&". Nothing is
// skipped inside it.
[[gnu::noinline]] ScanResult scanRadix(const Line& line, std::size_t place) {
  unsigned base = 8;
  const unsigned char letter = place < line.size ? upperCase(line.at(place)) : 0;
  if (letter == 'H' || letter == 'O') {
    base = letter == 'H' ? 16u : 8u;
    ++place;
  }
  bool negative = false;
  if (place < line.size && (line.at(place) == '+' || line.at(place) == '-')) {
    negative = line.at(place) == '-';
    ++place;
  }
  // Accumulated as an unsigned 32-bit integer. The digit that carries it past
  // 32 bits is consumed and ends the number, which then is no integer literal
  // and keeps the value modulo 2^32.
  std::uint32_t bits = 0;
  bool digitRead = false;
  bool beyond32Bits = false;
  while (place < line.size) {
    const unsigned digit = radixDigitValue(line.at(place));
    if (digit >= base) break;
    ++place;
    digitRead = true;
    const std::uint64_t next = std::uint64_t{bits} * base + digit;
    bits = static_cast<std::uint32_t>(next);
    if (next > 0xFFFFFFFFu) {
      beyond32Bits = true;
      break;
    }
  }
  if (negative) bits = 0u - bits;

  // Without a following "&", a value below 65536 is a 16-bit pattern.
  const bool sixteenBits = !(place < line.size && line.at(place) == '&') && bits < 65536u;
  const std::int32_t value =
      sixteenBits ? std::int32_t{static_cast<std::int16_t>(bits)} : static_cast<std::int32_t>(bits);

  if (place < line.size && isTypeSuffix(line.at(place))) {
    const unsigned char suffix = line.at(place++);
    bool fits = true;
    if (suffix == '%')
      fits = !beyond32Bits && (sixteenBits || (digitRead && value >= -32768 && value <= 32767));
    if (suffix == '&') fits = !beyond32Bits && digitRead;
    if (!fits) raiseError(ErrorCode::TypeMismatch);
  }

  if (value == 0) return ScanResult{Single{0}, place};
  const std::int64_t wide = value;
  const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
  Single result = storeToSingle(extendedFromInteger(magnitude));
  if (value < 0) result.bits |= 0x80000000u;
  return ScanResult{result, place};
}

}  // namespace

ScanResult scanNumber(std::string_view text, std::size_t start) {
  const Line line{text.data(), text.size()};
  // Spaces, tabs and line feeds before the field (not carriage returns, which
  // only a decimal number skips).
  std::size_t place = start < line.size ? start : line.size;
  while (place < line.size && (line.at(place) == ' ' || line.at(place) == '\t' || line.at(place) == '\n'))
    ++place;
  if (place < line.size && line.at(place) == '&') return scanRadix(line, place + 1);

  // The common case whole here, in few registers: a short decimal number
  // whose value fits any suffix that follows, with no overflow before the
  // Single and an exponent that takes two products. The rest is scanDecimal's.
  NumberScan scan;
  std::size_t stop = place;
  if (readShortDecimal(line, stop, scan)) {
    const unsigned char next = stop < line.size ? line.at(stop) : 0;
    const std::int64_t e = decimalExponent(scan);
    if (next != '%' && next != '&' && e > -64 && e < 64) {
      Single value = scaleShortDecimal(significandM(scan), e);
      if (scan.negative) value.bits |= 0x80000000u;
      return ScanResult{value, stop + (next == '!' || next == '#' ? 1u : 0u)};
    }
  }
  return scanDecimal(line, place);
}

}  // namespace qroot::console
