// formatSingle: the seven significant digits of a Single, rounded half up from
// its exact value, then written positionally or with a decimal exponent.
//
// The digits come from exact integer arithmetic. For a value v with
// 10^k <= v < 10^(k+1), the seven digits are floor(v * 10^(6-k) + 1/2). The
// product is formed as (significand * scaled power of ten) with 128 fraction
// bits. For 10^(6-k) >= 1 the scaled power is exact, so the product is v*10^(6-k)
// exactly and ties round up as they should. For 10^(6-k) < 1 the scaled power is
// rounded up by a relative 2^-122 at most, which lifts the product by less than
// 2^-98; an exact product there is either a tie or at least 1/(2*5^32) > 2^-76
// away from one, so the lift never moves the floor across an integer.
#include "console/formatSingle.h"

#include <cstring>

#include "arith/primitives.h"
#include "console/formatSingleTables.h"

namespace qroot::console {

namespace {

using arith::UInt128;

// "00" to "99", two characters per entry.
constexpr char digitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void writeTwoDigits(char* out, std::uint32_t value) { std::memcpy(out, digitPairs + 2 * value, 2); }

// The seven digits of 1000000 <= n <= 9999999, and after them nine '0's, so that
// the text can be assembled from fixed-size copies.
void writeSevenDigits(char (&digits)[16], std::uint32_t n) {
  const std::uint32_t high = n / 10000, low = n % 10000;
  digits[0] = static_cast<char>('0' + high / 100);
  writeTwoDigits(digits + 1, high % 100);
  writeTwoDigits(digits + 3, low / 100);
  writeTwoDigits(digits + 5, low % 100);
  std::memset(digits + 7, '0', 9);
}

// The text of an infinity or a NaN; the sign position follows the sign bit.
NumberText specialText(Single value) {
  const char* body = value.fraction() == 0 ? "1.#INF" : value.bits == 0xFFC00000u ? "1.#IND" : "1.#NAN";
  NumberText text{};
  text.bytes[0] = value.signBit() ? '-' : ' ';
  std::memcpy(text.bytes + 1, body, 6);
  text.length = 7;
  return text;
}

struct Decimal {
  std::uint32_t digits;  // 1000000 <= digits <= 9999999
  int exponent;          // the power of ten of the first digit
};

// The magnitude of a finite non-zero Single rounded half up to seven digits.
Decimal roundToSevenDigits(Single value) {
  // v = significand * 2^binaryExponent with 2^23 <= significand < 2^24.
  std::uint32_t significand = value.fraction();
  int binaryExponent;
  if (value.biasedExponent() == 0) {
    const int shift = arith::countLeadingZeros64(significand) - 40;
    significand <<= shift;
    binaryExponent = -149 - shift;
  } else {
    significand |= 0x800000u;
    binaryExponent = static_cast<int>(value.biasedExponent()) - 150;
  }
  // floor(log10 v) is floor(e2 * log10 2) or one more, for e2 = floor(log2 v);
  // 78913 / 2^18 is log10 2 closely enough for |e2| < 1650.
  const int e2 = binaryExponent + 23;
  int decade = (e2 * 78913) >> 18;
  if ((value.bits & 0x7FFFFFFFu) >=
      formatTables::decadeStarts[static_cast<std::size_t>(decade + 1 - formatTables::firstDecade)])
    ++decade;

  const formatTables::ScaledPowerOfTen& scale =
      formatTables::scaledPowersOfTen[static_cast<std::size_t>(6 - decade - formatTables::firstScale)];
  // v * 10^(6-decade) = (significand << shift) * p / 2^128, with 1 <= shift <= 6.
  const int shift = binaryExponent + scale.exponent + 128;
  const std::uint64_t scaled = static_cast<std::uint64_t>(significand) << shift;
  const UInt128 low = arith::multiply64To128(scaled, scale.lo);
  const UInt128 upper = arith::add128(arith::multiply64To128(scaled, scale.hi), UInt128{0, low.hi});
  // Adding one half (2^127 in fraction units) and keeping the integer part; the
  // lowest 64 bits of the product cannot carry into it.
  const UInt128 rounded = arith::add128(upper, UInt128{0, std::uint64_t{1} << 63});
  std::uint32_t digits = static_cast<std::uint32_t>(rounded.hi);
  if (digits == 10000000) {
    digits = 1000000;
    ++decade;
  }
  return Decimal{digits, decade};
}

}  // namespace

NumberText formatSingle(Single value) {
  if (!value.isFinite()) return specialText(value);
  NumberText text{};
  if ((value.bits & 0x7FFFFFFFu) == 0) {
    std::memcpy(text.bytes, " 0", 2);
    text.length = 2;
    return text;
  }

  const Decimal decimal = roundToSevenDigits(value);
  char digits[16];
  writeSevenDigits(digits, decimal.digits);
  int count = 7;  // significant digits once trailing zeros are dropped
  while (digits[count - 1] == '0') --count;
  const int x = decimal.exponent;  // the power of ten of the first digit

  // The text is assembled with fixed-size copies in a roomier buffer.
  char out[24];
  out[0] = value.signBit() ? '-' : ' ';
  int length;
  if (x >= 0 && x <= 6) {
    // Positional with x + 1 digits before the point.
    const int before = x + 1;
    std::memcpy(out + 1, digits, 8);
    if (before >= count) {
      length = 1 + before;
    } else {
      out[1 + before] = '.';
      std::memcpy(out + 2 + before, digits + before, 8);
      length = 2 + count;
    }
  } else if (x < 0 && count - x <= 8) {
    // Positional below 1: the point, -x - 1 zeros, the digits.
    const int zeros = -x - 1;
    out[1] = '.';
    std::memcpy(out + 2, digits + 8, 8);
    std::memcpy(out + 2 + zeros, digits, 8);
    length = 2 + zeros + count;
  } else {
    out[1] = digits[0];
    length = 2;
    if (count > 1) {
      out[2] = '.';
      std::memcpy(out + 3, digits + 1, 8);
      length = 2 + count;
    }
    out[length] = 'E';
    out[length + 1] = x < 0 ? '-' : '+';
    writeTwoDigits(out + length + 2, static_cast<std::uint32_t>(x < 0 ? -x : x));
    length += 4;
  }
  std::memcpy(text.bytes, out, sizeof text.bytes);
  text.length = static_cast<std::uint8_t>(length);
  return text;
}

}  // namespace qroot::console
