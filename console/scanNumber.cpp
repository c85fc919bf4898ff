// scanNumber: the syntax of a typed number and its exact conversion to a Single.
//
// A decimal number is read in one pass into a NumberScan: d, its first 18
// significant digits as an integer, the decimal exponent k of d's last digit,
// the sign, the place where it stops and whether its type suffix fits. The
// value is that of the scaling steps: M, d padded with zeros to 18 digits, is
// scaled by powers of ten in Extended precision (one rounding per product),
// rounded to binary64 and only then to the Single. One product of d by a cut
// power of ten gives the same Single for all but about 12 in 2048 texts, and
// provably so (the proof stands at scaleByOneProduct); the steps decide the
// rest. A number with a radix prefix (&H, &O, &) is read as a 16-bit or 32-bit
// integer. A type suffix (! # % &) may follow either; % and & demand an
// integer literal.
#include "console/scanNumber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/operations.h"
#include "arith/primitives.h"
#include "arith/roundPack.h"
#include "base/raiseError.h"
#include "console/powersOfTen.h"
#include "console/truncatedPowersOfTen.h"

namespace qroot::console {
namespace {

using arith::ExceptionFlags;
using Byte = unsigned char;

// M holds this many decimal digits; later digits are read but left out.
constexpr int significandDigits = 18;
// X, the value of the exponent digits, is held here once it would pass it.
constexpr std::int64_t exponentDigitsLimit = 32767;
// The decimal exponent is limited to this range, which keeps every product of
// the scaling inside the Extended range; beyond it the result would be 0 or an
// overflow in any case.
constexpr std::int64_t smallestDecimalExponent = -346;
constexpr std::int64_t largestDecimalExponent = 314;
// The largest finite binary64 value, (2 - 2^-52) * 2^1023, as an Extended:
// the 53 ones of its significand at the top of 64 bits.
constexpr Extended binary64Limit =
    Extended::fromParts(false, Extended::exponentBias + 1023, ~std::uint64_t{0} << (64 - 53));

// 10^17, the smallest M.
constexpr std::uint64_t smallestSignificand = [] {
  std::uint64_t power = 1;
  for (int i = 1; i < significandDigits; ++i) power *= 10;
  return power;
}();

constexpr Byte upperCase(Byte c) { return c >= 'a' && c <= 'z' ? static_cast<Byte>(c - ('a' - 'A')) : c; }
constexpr bool isDigit(Byte c) { return c >= '0' && c <= '9'; }
// The blanks that a decimal number skips wherever they stand.
constexpr bool isDecimalBlank(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool isExponentLetter(Byte c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
constexpr bool isTypeSuffix(Byte c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// The first place from `p` on that holds no decimal blank. Every read here and
// below is checked against `end`, which belongs to no number.
const Byte* skipDecimalBlanks(const Byte* p, const Byte* end) {
  while (p < end && isDecimalBlank(*p)) ++p;
  return p;
}

// A decimal number as it was read: its value is d * 10^k.
struct NumberScan {
  std::uint64_t d;  // the first 18 significant digits as an integer; 0 without a non-zero digit
  std::int64_t k;   // the decimal exponent of d's last digit
  bool negative;
  bool suffixFits;   // false for a % or & after a number that is no integer literal of its range
  const Byte* stop;  // the place after the number and its suffix
};

// An optional sign at `p`: sets `negative` and returns the place after it.
// The blanks after a sign are the significand's to skip.
const Byte* readSign(const Byte* p, const Byte* end, bool& negative) {
  negative = p < end && *p == '-';
  return p < end && (*p == '+' || *p == '-') ? p + 1 : p;
}

// The exponent after its letter: an optional sign, then digits, blanks skipped
// wherever they stand. Adds X, held at 32767, with its sign to `k` and returns
// the place after the exponent.
const Byte* readExponent(const Byte* p, const Byte* end, std::int64_t& k) {
  bool negative = false;
  p = readSign(skipDecimalBlanks(p, end), end, negative);
  std::int64_t x = 0;
  for (p = skipDecimalBlanks(p, end); p < end && isDigit(*p); p = skipDecimalBlanks(p + 1, end))
    x = std::min<std::int64_t>(x * 10 + static_cast<int>(*p - '0'), exponentDigitsLimit);
  k += negative ? -x : x;
  return p;
}

// The one reading of a decimal number from `p`, the first place that holds
// no blank: sign, significand, exponent and type suffix, every space, tab, line
// feed and carriage return skipped wherever it stands.
NumberScan readDecimal(const Byte* p, const Byte* end) {
  bool negative = false;
  p = readSign(p, end, negative);

  // The significand, run by run (a run of digits ends at any other byte),
  // blanks between the runs skipped. Every digit, leading zeros included, goes
  // into `digits` (modulo 2^64): with at most 18 of them that is d, and k is
  // minus the count after the point; a longer significand is taken again.
  const Byte* const first = p;
  std::uint64_t digits = 0;
  const auto readRun = [&] {
    const Byte* const run = p;
    for (; p < end; ++p) {
      const unsigned digit = static_cast<unsigned>(*p) - '0';
      if (digit > 9) break;
      digits = digits * 10u + digit;
    }
    return p - run;
  };
  std::ptrdiff_t count = 0;       // the digits read
  std::ptrdiff_t afterPoint = 0;  // the digits read after the point
  bool pointRead = false;
  for (;;) {
    const std::ptrdiff_t run = readRun();
    count += run;
    afterPoint += pointRead ? run : 0;
    if (p < end && isDecimalBlank(*p)) {
      p = skipDecimalBlanks(p, end);
    } else if (p < end && *p == '.' && !pointRead) {
      pointRead = true;
      ++p;
    } else {
      // A second point ends the significand; it is part of the number only
      // when no digit came before it.
      if (p < end && *p == '.' && count == 0) p = skipDecimalBlanks(p + 1, end);
      break;
    }
  }
  std::uint64_t d = digits;
  std::int64_t k = -afterPoint;
  if (count > significandDigits) {
    // More than 18 digits: taken again from the text, its point and blanks
    // among them. The first 18 significant digits form d; each later digit
    // before the point adds 1 to k, each kept digit or leading zero after the
    // point takes 1 from it.
    d = 0;
    k = 0;
    int kept = 0;
    bool afterPointAgain = false;
    for (const Byte* q = first; q < p; ++q) {
      if (*q == '.') afterPointAgain = true;
      if (!isDigit(*q)) continue;
      if (kept < significandDigits) {
        d = d * 10u + static_cast<unsigned>(*q - '0');
        kept += d != 0 ? 1 : 0;
        k -= afterPointAgain ? 1 : 0;
      } else {
        k += afterPointAgain ? 0 : 1;
      }
    }
  }

  const bool exponentRead = p < end && isExponentLetter(*p);
  if (exponentRead) p = readExponent(p + 1, end, k);

  bool suffixFits = true;
  if (p < end && isTypeSuffix(*p)) {
    const Byte suffix = *p++;
    if (suffix == '%' || suffix == '&') {
      // An integer literal has a digit, no point and no exponent letter, and
      // a value within 32 bits; without a point k counts the digits cut off.
      const std::uint64_t largest = (suffix == '%' ? 32767u : 2147483647u) + (negative ? 1u : 0u);
      suffixFits = count != 0 && !pointRead && !exponentRead && k == 0 && d <= largest;
    }
  }
  return NumberScan{d, k, negative, suffixFits, p};
}

// A non-zero integer as an Extended (exact).
Extended extendedFromInteger(std::uint64_t magnitude) {
  const int shift = arith::countLeadingZeros64(magnitude);
  return Extended::fromParts(false, static_cast<std::uint16_t>(Extended::exponentBias + 63 - shift),
                             magnitude << shift);
}

// The scaling steps: the magnitude M * 10^e = d * 10^k of a decimal number
// with a non-zero digit, as a Single, M being d padded with zeros to 18
// digits. e limited; |e| in octal, lowest digit first, one rounded product per
// digit that is not 0; then binary64, then the Single. Raises Overflow when
// the product reaches the binary64 limit or its Single reaches 2^128.
Single scaleBySteps(std::uint64_t d, std::int64_t k) {
  std::uint64_t m = d;
  std::int64_t e = k;
  for (; m < smallestSignificand; m *= 10) --e;
  e = std::clamp(e, smallestDecimalExponent, largestDecimalExponent);
  const PowerOfTenSteps& steps = e < 0 ? powersOfTen.negative : powersOfTen.positive;
  const std::int64_t magnitude = e < 0 ? -e : e;
  const std::int64_t units = magnitude & 7, eights = (magnitude >> 3) & 7, sixtyFours = magnitude >> 6;

  ExceptionFlags flags = 0;
  Extended v = extendedFromInteger(m);
  if (units != 0) v = arith::multiply(v, steps.units[units - 1], flags);
  if (eights != 0) v = arith::multiply(v, steps.eights[eights - 1], flags);
  if (sixtyFours != 0) v = arith::multiply(v, steps.sixtyFours[sixtyFours - 1], flags);
  if (arith::compare(v, binary64Limit, flags) != arith::Relation::Less) raiseError(ErrorCode::Overflow);
  // Below the limit the binary64 store cannot overflow, so an overflow is the
  // Single's.
  const Single result = arith::storeSingle(arith::loadBinary64(arith::storeBinary64(v, flags), flags), flags);
  if ((flags & arith::flag::overflow) != 0) raiseError(ErrorCode::Overflow);
  return result;
}

// The one-product scaling: the Single that the steps give for d * 10^k, found
// with one product wherever that product decides it; nothing elsewhere, where
// the steps decide.
//
// Let x = d * 10^k = M * 10^e, the exact value, and V the value of the steps.
// W is the top 64 bits of d' * T, d' being d shifted to bit 63 and T 10^k cut
// to 64 bits (truncatedPowersOfTen); u is the unit of W's last bit.
//   - W lies below x by less than 3u. T lies below 10^k by less than one unit
//     of T, which takes less than d' < 2^64 units of the 128-bit product: one
//     unit of W when W starts at the product's bit 127, two when at bit 126.
//     Cutting the product to W takes less than one more.
//   - V lies within 4.01u of x. W is taken only in [2^-126, 2^126), so x lies
//     in [2^-126, 2^127), which with 10^17 <= M < 10^18 makes -55 <= e <= 21:
//     two products. M is exact; each of the two factors and each of the two
//     rounded products is off by at most 2^-64 of its value, so V is off by
//     less than 4.001 * 2^-64 * x, and x < 2^64 u + 3u.
//   So V lies in (W - 4.01u, W + 7.01u). Rounding to binary64 gives one value
//   for the whole of an interval that holds no binary64 half-way point. Those
//   in W's binade lie on W's grid where its low 11 bits are 0x400, and the
//   nearest ones outside it more than 2^9 u away. So when W's low 11 bits lie
//   outside 0x400 - 7 .. 0x400 + 4, V and W round to the same binary64, and
//   from there to the same Single. Inside (12 in 2048) the steps decide.
// An integer below 2^24 (k = 0) is its own value and needs no product: every
// rounding keeps it.
std::optional<Single> scaleByOneProduct(std::uint64_t d, std::int64_t k) {
  const int shift = arith::countLeadingZeros64(d);
  if (k == 0 && d < (std::uint64_t{1} << 24)) {
    // d's leading bit at bit 63 - shift: the biased exponent 127 + 63 - shift,
    // laid down one lower as the leading bit, the top of the 24 bits from it,
    // adds itself to it.
    return Single{static_cast<std::uint32_t>(((127u + 63u - 1u - static_cast<unsigned>(shift)) << 23) +
                                             ((d << shift) >> 40))};
  }
  using Powers = TruncatedPowersOfTen;
  if (k < Powers::smallest || k > Powers::largest) return std::nullopt;
  const TruncatedPowerOfTen& power = truncatedPowersOfTen.byExponent[k - Powers::smallest];
  const arith::UInt128 product = arith::multiply64To128(d << shift, power.significand);
  // The product lies in [2^126, 2^128): W is its 64 bits from bit 127 or from
  // bit 126. d' * T is d * 10^k * 2^(shift + 63 - exponent), so W's value is
  // W * 2^(exponent - shift - 63) or one half of that, and its Single
  // exponent, biased by 127, is exponent - shift + 64 or one less.
  const bool high = (product.hi >> 63) != 0;
  const std::uint64_t w = high ? product.hi : (product.hi << 1) | (product.lo >> 63);
  const std::int32_t exponent = power.exponent - shift + (high ? 127 + 64 : 127 + 63);
  // W in [2^-126, 2^126): biased exponents 127 - 126 to 127 + 125.
  if (exponent < 1 || exponent > 252) return std::nullopt;
  // The bits of W that the binary64 rounding drops (64 - 53 of them), and the
  // window about their half-way point in which the steps decide.
  constexpr int droppedBits = 64 - 53;
  constexpr std::uint64_t droppedMask = (std::uint64_t{1} << droppedBits) - 1;
  constexpr std::uint64_t halfWay = std::uint64_t{1} << (droppedBits - 1);
  const std::uint64_t dropped = w & droppedMask;
  if (dropped >= halfWay - 7 && dropped <= halfWay + 4) return std::nullopt;
  // To binary64, half up or to even; a carry out of bit 63 leaves 2^64, read
  // as 2^63 one binade up. Then to the Single, which below 2^126 stays normal.
  const std::uint64_t rounded = w + (halfWay - 1 + ((w >> droppedBits) & 1u));
  const bool carry = rounded < w;
  ExceptionFlags flags = 0;
  return Single{static_cast<std::uint32_t>(
      arith::roundPackNarrow(arith::binary32Format, false, exponent + (carry ? 1 : 0),
                             (rounded & ~droppedMask) | (carry ? Extended::integerBit : 0), flags))};
}

// The value of a hexadecimal or octal digit character; 16 for any other.
unsigned radixDigitValue(Byte c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  const Byte letter = upperCase(c);
  if (letter >= 'A' && letter <= 'F') return static_cast<unsigned>(letter - 'A' + 10);
  return 16;
}

// A number with a radix prefix, from `p`, the place after the "&", in the line
// from `begin`: the value and the place after the number and its suffix.
// Nothing is skipped inside it.
ScanResult scanRadix(const Byte* begin, const Byte* p, const Byte* end) {
  unsigned base = 8;
  const Byte letter = p < end ? upperCase(*p) : 0;
  if (letter == 'H' || letter == 'O') {
    base = letter == 'H' ? 16u : 8u;
    ++p;
  }
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // Accumulated as an unsigned 32-bit integer. The digit that carries it past
  // 32 bits is consumed and ends the number, which then is no integer literal
  // and keeps the value modulo 2^32.
  std::uint32_t bits = 0;
  bool digitRead = false;
  bool beyond32Bits = false;
  while (p < end) {
    const unsigned digit = radixDigitValue(*p);
    if (digit >= base) break;
    ++p;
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
  const bool sixteenBits = !(p < end && *p == '&') && bits < 65536u;
  const std::int32_t value =
      sixteenBits ? std::int32_t{static_cast<std::int16_t>(bits)} : static_cast<std::int32_t>(bits);

  if (p < end && isTypeSuffix(*p)) {
    const Byte suffix = *p++;
    bool fits = true;
    if (suffix == '%')
      fits = !beyond32Bits && (sixteenBits || (digitRead && value >= -32768 && value <= 32767));
    if (suffix == '&') fits = !beyond32Bits && digitRead;
    if (!fits) raiseError(ErrorCode::TypeMismatch);
  }

  Single result{0};
  if (value != 0) {
    const std::int64_t wide = value;
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    ExceptionFlags flags = 0;
    result = arith::storeSingle(extendedFromInteger(magnitude), flags);
    if (value < 0) result.bits |= 0x80000000u;
  }
  return ScanResult{result, static_cast<std::size_t>(p - begin)};
}

}  // namespace

ScanResult scanNumber(std::string_view text, std::size_t start) {
  const auto* const begin = reinterpret_cast<const Byte*>(text.data());
  const Byte* const end = begin + text.size();
  // The blanks before the field. A radix prefix may follow spaces, tabs and
  // line feeds only: a carriage return is skipped by a decimal number alone,
  // for which an "&" after it is a type suffix.
  const Byte* p = begin + std::min(start, text.size());
  bool returnSkipped = false;
  if (p < end && isDecimalBlank(*p)) {
    for (; p < end && isDecimalBlank(*p); ++p) returnSkipped = returnSkipped || *p == '\r';
  }
  if (p < end && *p == '&' && !returnSkipped) return scanRadix(begin, p + 1, end);

  const NumberScan scan = readDecimal(p, end);
  // A suffix that does not fit comes before any overflow of the value.
  if (!scan.suffixFits) raiseError(ErrorCode::TypeMismatch);
  const auto stop = static_cast<std::size_t>(scan.stop - begin);
  // Without a non-zero digit the number is +0, whatever its sign and exponent.
  if (scan.d == 0) return ScanResult{Single{0}, stop};
  const std::optional<Single> product = scaleByOneProduct(scan.d, scan.k);
  Single value = product ? *product : scaleBySteps(scan.d, scan.k);
  // The sign comes after the rounding: a magnitude that became 0 gives -0.
  if (scan.negative) value.bits |= 0x80000000u;
  return ScanResult{value, stop};
}

}  // namespace qroot::console
