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

#include <bit>
#include <cstddef>
#include <cstring>

#include "arith/primitives.h"
#include "console/formatSingleTables.h"

namespace qroot::console {

namespace {

using arith::UInt128;

// The seven digits of 1000000 <= n <= 9999999 as byte values 0 to 9, the first
// digit in the lowest byte; the eighth byte is 0. Division by 10000 splits n
// into two 32-bit lanes, then by 100 into four 16-bit lanes and by 10 into
// eight bytes, each lane divided at once by a multiply and shift: v * 5243 >> 19
// is v / 100 for v < 43699, v * 103 >> 10 is v / 10 for v < 179.
std::uint64_t sevenDigitBytes(std::uint32_t n) {
  const std::uint64_t quads = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  const std::uint64_t hundreds = ((quads * 5243) >> 19) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((quads - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits >> 8;  // n / 10000 < 1000, so the first of the eight digits is 0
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

// A text of up to 16 bytes held in two words, byte i of the text in bits
// 8*(i mod 8) of word i / 8.
struct TextWords {
  std::uint64_t low;
  std::uint64_t high;
};

// The text for seven ASCII digits (the first in the lowest byte, the eighth byte
// '0'), `count` of them significant, and x the power of ten of the first: the
// sign position `sign`, then the body in the form the positional rule picks
// (positional when it needs at most seven digit characters). Bytes past
// `length` are left as they fall.
TextWords assembleText(std::uint64_t sign, std::uint64_t digits, int count, int x, int& length) {
  constexpr std::uint64_t point = '.';
  if (x >= 0 && x <= 6) {
    const int before = x + 1;  // digits before the point
    if (before >= count) {
      length = 1 + before;
      return {sign | digits << 8, digits >> 56};
    }
    const std::uint64_t headMask = (std::uint64_t{1} << (8 * before)) - 1;
    length = 2 + count;
    return {sign | (digits & headMask) << 8 | point << (8 * before + 8) | (digits & ~headMask) << 16,
            (digits & ~headMask) >> 48};
  }
  if (x < 0 && count - x <= 8) {
    // The point, -x - 1 zeros, then the digits.
    const int shift = 8 * (-x - 1);
    const std::uint64_t filled = sign | point << 8 | 0x3030303030300000u;
    const std::uint64_t keep = ~((~std::uint64_t{0} << (shift + 8)) << 8);
    length = 2 + (-x - 1) + count;
    return {(filled & keep) | ((digits << (shift + 8)) << 8), digits >> (48 - shift)};
  }
  // The exponent form: d1, the point and the other digits if there are any,
  // then E, the exponent's sign and its two digits.
  const std::uint32_t magnitude = static_cast<std::uint32_t>(x < 0 ? -x : x);
  const std::uint64_t exponent = 'E' | std::uint64_t{x < 0 ? 0x2Du : 0x2Bu} << 8 |
                                 std::uint64_t{'0' + magnitude / 10} << 16 |
                                 std::uint64_t{'0' + magnitude % 10} << 24;
  if (count == 1) {
    length = 6;
    return {sign | (digits & 0xFF) << 8 | exponent << 16, 0};
  }
  const int at = count + 2;  // where the exponent starts
  length = at + 4;
  const std::uint64_t low = sign | (digits & 0xFF) << 8 | point << 16 | (digits >> 8) << 24;
  const std::uint64_t high = digits >> 48;
  if (at < 8) {
    const std::uint64_t keep = (std::uint64_t{1} << (8 * at)) - 1;
    return {(low & keep) | exponent << (8 * at), exponent >> (64 - 8 * at)};
  }
  const std::uint64_t keep = (std::uint64_t{1} << (8 * (at - 8))) - 1;
  return {low, (high & keep) | exponent << (8 * (at - 8))};
}

// The word whose bytes in memory run from its lowest byte up: the word itself on
// a little-endian machine, byte-swapped elsewhere.
constexpr std::uint64_t littleEndianWord(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    return word;
  } else {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = swapped << 8 | ((word >> (8 * i)) & 0xFF);
    return swapped;
  }
}

// The NumberText of a text of at most 13 bytes held in words, copied in two
// word-sized pieces (the length goes into the second).
NumberText toNumberText(TextWords words, int length) {
  static_assert(sizeof(NumberText) == sizeof(TextWords) && offsetof(NumberText, length) == 13);
  const std::uint64_t high = (words.high & 0xFFFFFFFFFFu) | static_cast<std::uint64_t>(length) << 40;
  const std::uint64_t low = littleEndianWord(words.low);
  const std::uint64_t highWord = littleEndianWord(high);
  NumberText text;
  std::memcpy(&text, &low, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&text) + 8, &highWord, 8);
  return text;
}

}  // namespace

NumberText formatSingle(Single value) {
  if (!value.isFinite()) return specialText(value);
  if ((value.bits & 0x7FFFFFFFu) == 0) return toNumberText({0x3020u, 0}, 2);  // " 0" for either zero

  const Decimal decimal = roundToSevenDigits(value);
  const std::uint64_t digitValues = sevenDigitBytes(decimal.digits);
  // The last significant digit is the highest non-zero byte (the first is never 0).
  const int count = 8 - arith::countLeadingZeros64(digitValues) / 8;
  int length = 0;
  const TextWords words = assembleText(value.signBit() ? 0x2Du : 0x20u, digitValues + 0x3030303030303030u,
                                       count, decimal.exponent, length);
  return toNumberText(words, length);
}

}  // namespace qroot::console
