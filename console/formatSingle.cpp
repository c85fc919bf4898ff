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

#include <cstddef>
#include <cstdint>

#include "arith/primitives.h"
#include "console/formatSingleTables.h"

namespace qroot::console {

namespace {

using arith::UInt128;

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

// The seven digits of 1000000 <= n <= 9999999, first to last, as characters.
// f / 2^44 starts as n / 10^6 raised by less than 10^-6 (n * (10^6 *
// ceil(2^44 / 10^6) - 2^44) < 2^44 for n < 1.8 * 10^7). Its integer part is
// the first digit, and each next digit is the integer part of the fraction
// times ten. After i digits the exact fraction is at most 1 - 10^(i-6), and
// the raise, grown to less than 10^(i-6), never carries into a digit. Times
// five with the binary point one place lower is times ten.
void writeSevenDigits(std::uint32_t n, char* digits) {
  constexpr int point = 44;
  std::uint64_t f = n * ((std::uint64_t{1} << point) / 1000000 + 1);
  digits[0] = static_cast<char>('0' + (f >> point));
  for (int i = 1; i < 7; ++i) {
    f = (f & ((std::uint64_t{1} << (point - i + 1)) - 1)) * 5;
    digits[i] = static_cast<char>('0' + (f >> (point - i)));
  }
}

// Writes a text byte by byte into a NumberText, which then holds `length()`
// bytes.
class TextWriter {
 public:
  explicit TextWriter(NumberText& text) : bytes_(text.bytes) {}
  void put(char c) { bytes_[length_++] = c; }
  void putText(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(text[i]);
  }
  void putZeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
  std::size_t length() const { return length_; }

 private:
  char* bytes_;
  std::size_t length_ = 0;
};

// The body of a finite non-zero value from its `count` significant digits
// (the first not 0, the last not 0) and x, the power of ten of the first.
// Positional when that needs at most seven digit characters: p = x + 1 digits
// before the point (zeros filling up to it), or -p zeros between the point and
// the first digit; otherwise the exponent form.
void writeBody(TextWriter& writer, const char* digits, std::size_t count, int x) {
  const int p = x + 1;
  const int n = static_cast<int>(count);
  if (p <= 7 && n - p <= 7) {
    if (p <= 0) {
      writer.put('.');
      writer.putZeros(-p);
      writer.putText(digits, count);
    } else if (p < n) {
      writer.putText(digits, static_cast<std::size_t>(p));
      writer.put('.');
      writer.putText(digits + p, static_cast<std::size_t>(n - p));
    } else {
      writer.putText(digits, count);
      writer.putZeros(p - n);
    }
    return;
  }
  // d1, the point and the other digits if there are any, then E, the sign of
  // x and |x| in two digits (|x| <= 45 in the Single's range).
  writer.put(digits[0]);
  if (count > 1) {
    writer.put('.');
    writer.putText(digits + 1, count - 1);
  }
  const int magnitude = x < 0 ? -x : x;
  writer.put('E');
  writer.put(x < 0 ? '-' : '+');
  writer.put(static_cast<char>('0' + magnitude / 10));
  writer.put(static_cast<char>('0' + magnitude % 10));
}

// The text of `value`: the sign position, then the body.
void writeText(TextWriter& writer, Single value) {
  if ((value.bits & 0x7FFFFFFFu) == 0) {  // either zero
    writer.put(' ');
    writer.put('0');
    return;
  }
  writer.put(value.signBit() ? '-' : ' ');
  if (!value.isFinite()) {
    writer.putText(value.fraction() == 0 ? "1.#INF" : value.bits == 0xFFC00000u ? "1.#IND" : "1.#NAN", 6);
    return;
  }
  const Decimal decimal = roundToSevenDigits(value);
  char digits[7];
  writeSevenDigits(decimal.digits, digits);
  std::size_t count = 7;
  while (digits[count - 1] == '0') --count;  // the first digit is never 0
  writeBody(writer, digits, count, decimal.exponent);
}

}  // namespace

NumberText formatSingle(Single value) {
  NumberText text{};
  TextWriter writer(text);
  writeText(writer, value);
  text.length = writer.length();
  return text;
}

}  // namespace qroot::console
