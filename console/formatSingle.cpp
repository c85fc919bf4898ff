// formatSingle: the seven significant digits of a Single, rounded half up from
// its exact value, then written positionally or with a decimal exponent.
//
// The digits come from exact integer arithmetic. For a value v with
// 10^k <= v < 10^(k+1), the seven digits are floor(v * 10^(6-k) + 1/2). The
// exponent of v gives k or k - 1 as an estimate j, and P = v * 10^(6-j) is formed
// as (significand * scaled power of ten) with 128 fraction bits. When j = k, P
// has seven integer digits and the digits are floor(P + 1/2). When j = k - 1, P
// has eight, and the digits are floor(P/10 + 1/2) = floor((floor(P) + 5) / 10):
// the fraction of P, added to the integer floor(P) + 5, cannot reach the next
// multiple of ten. For 10^(6-j) >= 1 the scaled power is exact, so P is exact
// and ties round up as they should. For 10^(6-j) < 1 the scaled power is rounded
// up by a relative 2^-122 at most, which lifts P (< 2^27) by less than 2^-95;
// an exact P there is a multiple of 1/(2*5^32) > 2^-76, so the lift moves
// neither floor(P) nor floor(P + 1/2).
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
// digit in the lowest byte; the eighth byte is 0. f / 2^44 starts as n / 10^6
// raised by less than 10^-6 (n * (10^6 * ceil(2^44 / 10^6) - 2^44) < 2^44 for
// n < 1.8 * 10^7). Its integer part is the first digit, and each next digit is
// the integer part of the fraction times ten. After i digits the exact fraction
// is at most 1 - 10^(i-6), and the raise, grown to less than 10^(i-6), never
// carries into a digit. Times five with the binary point one place lower is
// times ten in one step.
std::uint64_t sevenDigitBytes(std::uint32_t n) {
  constexpr int point = 44;
  std::uint64_t f = n * ((std::uint64_t{1} << point) / 1000000 + 1);
  std::uint64_t digits = f >> point;
  for (int i = 1; i < 7; ++i) {
    f = (f & ((std::uint64_t{1} << (point - i + 1)) - 1)) * 5;
    digits |= (f >> (point - i)) << (8 * i);
  }
  return digits;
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

  const formatTables::ScaledPowerOfTen& scale =
      formatTables::scaledPowersOfTen[static_cast<std::size_t>(6 - decade - formatTables::firstScale)];
  // P = v * 10^(6-decade) = (significand << shift) * p / 2^128, with 1 <= shift <= 9.
  const int shift = binaryExponent + scale.exponent + 128;
  const std::uint64_t scaled = static_cast<std::uint64_t>(significand) << shift;
  const UInt128 low = arith::multiply64To128(scaled, scale.lo);
  const UInt128 upper = arith::add128(arith::multiply64To128(scaled, scale.hi), UInt128{0, low.hi});
  std::uint32_t digits;
  if (upper.hi >= 10000000) {
    // Eight integer digits: v lies one decade higher.
    digits = (static_cast<std::uint32_t>(upper.hi) + 5) / 10;
    ++decade;
  } else {
    // Adding one half (2^127 in fraction units) and keeping the integer part; the
    // lowest 64 bits of the product cannot carry into it.
    digits = static_cast<std::uint32_t>(arith::add128(upper, UInt128{0, std::uint64_t{1} << 63}).hi);
  }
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
  // then the exponent's text: E, its sign and its two digits.
  const std::uint64_t exponent =
      formatTables::exponentTexts[static_cast<std::size_t>(x - formatTables::firstExponent)];
  const std::uint64_t low = sign | (digits & 0xFF) << 8 | point << 16 | (digits >> 8) << 24;
  if (count == 7) {
    // All seven digits, the most common case: d7 and the exponent fill the second word.
    length = 13;
    return {low, (digits >> 48 & 0xFF) | exponent << 8};
  }
  if (count == 1) {
    length = 6;
    return {sign | (digits & 0xFF) << 8 | exponent << 16, 0};
  }
  const int at = count + 2;  // where the exponent starts
  length = at + 4;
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
  const int count = static_cast<int>((static_cast<unsigned>(std::bit_width(digitValues)) + 7) / 8);
  int length = 0;
  const TextWords words = assembleText(value.signBit() ? 0x2Du : 0x20u, digitValues + 0x3030303030303030u,
                                       count, decimal.exponent, length);
  return toNumberText(words, length);
}

}  // namespace qroot::console
