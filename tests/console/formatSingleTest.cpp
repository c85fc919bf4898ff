// formatSingle: the printed forms of the number table, infinities and NaNs, the
// carry and tie corners, and the decade and binade boundaries and a strided
// sample of all bit patterns against the exact-expansion reference.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/formatSingle.h"
#include "tests/reference/formatReference.h"
#include "tests/support/disagreements.h"
#include "tests/support/hexText.h"

namespace qroot::console {
namespace {

struct Case {
  std::uint32_t bits;
  const char* text;  // sign position and body
};

using arith::hexText;

std::string format(std::uint32_t bits) { return std::string(formatSingle(Single{bits}).view()); }

void expectTexts(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(format(c->bits), c->text) << hexText(Single{c->bits});
}

// Each value is the Single nearest to the decimal shown, or the exact value named.
constexpr Case numberTable[] = {
    {0x00000000u, " 0"},             // 0
    {0x80000000u, " 0"},             // -0
    {0x3F800000u, " 1"},             // 1
    {0xBF800000u, "-1"},             // -1
    {0x3F000000u, " .5"},            // 0.5
    {0xBF333333u, "-.7"},            // -0.7
    {0x3EAAAAABu, " .3333333"},      // 1/3 = 0.3333333432...
    {0x3F2AAAABu, " .6666667"},      // 2/3 = 0.6666666865...
    {0xC0200000u, "-2.5"},           // -2.5
    {0x40490FDBu, " 3.141593"},      // 3.14159265
    {0x42F6E979u, " 123.456"},       // 123.456
    {0x449A522Bu, " 1234.568"},      // 1234.5678
    {0x47F12060u, " 123456.8"},      // 123456.75, exact: a tie at the 8th digit
    {0x47C35000u, " 100000"},        // 100000
    {0x49742400u, " 1000000"},       // 1000000
    {0x4996B438u, " 1234567"},       // 1234567
    {0x4996B43Cu, " 1234568"},       // 1234567.5, exact
    {0x4B18967Fu, " 9999999"},       // 9999999
    {0x4B189680u, " 1E+07"},         // 10000000
    {0x4B3C614Eu, " 1.234568E+07"},  // 12345678
    {0xCB3C614Eu, "-1.234568E+07"},  // -12345678
    {0x4B3C6141u, " 1.234567E+07"},  // 12345665, exact: a tie
    {0x4B3C614Bu, " 1.234568E+07"},  // 12345675, exact: a tie
    {0x4B800000u, " 1.677722E+07"},  // 16777216
    {0x501502F9u, " 1E+10"},         // 1E+10
    {0x7E967698u, " 9.999999E+37"},  // 9.999999E+37
    {0x7E967699u, " 1E+38"},         // 1E+38
    {0x7F7FFFFFu, " 3.402823E+38"},  // the largest Single
    {0x3F800001u, " 1"},             // 1.0000001 = 1.00000011920...
    {0x3DCCCCCDu, " .1"},            // 0.1 = 0.10000000149...
    {0x3A83126Fu, " .001"},          // 0.001
    {0x3B23D70Au, " .0025"},         // 0.0025 = 0.00249999994...
    {0x3C4A4533u, " .0123456"},      // 0.0123456
    {0x3C4A457Eu, " 1.234567E-02"},  // 0.01234567
    {0x3DFCD6DEu, " .1234567"},      // 0.1234567
    {0x3A800000u, " 9.765625E-04"},  // 1/1024, exact
    {0x3827C5ACu, " .00004"},        // 0.00004 = 0.0000399999989...
    {0x3727C5ACu, " .00001"},        // 1E-05 = 0.00000999999974...
    {0x38D1B717u, " .0001"},         // 9.9999997E-05: the carry runs through all seven digits
    {0xB58637BDu, "-.000001"},       // -0.000001
    {0x34A10FB0u, " .0000003"},      // 3E-07
    {0x33D6BF95u, " .0000001"},      // 1E-07
    {0x34210FB0u, " 1.5E-07"},       // 1.5E-07
    {0x3356BF95u, " 5E-08"},         // 5E-08
    {0xB22BCC77u, "-1E-08"},         // -1E-08
    {0x00800000u, " 1.175494E-38"},  // the smallest normal Single, 2^-126
    {0x80000001u, "-1.401298E-45"},  // the smallest denormal, 2^-149, sign bit set
};

TEST(FormatSingleTest, NumberTable) { expectTexts(std::begin(numberTable), std::end(numberTable)); }

// The body of an infinity or NaN is 1.#INF, 1.#IND (only for 0xFFC00000) or
// 1.#NAN, after the sign position of its sign bit.
constexpr Case specials[] = {
    {0x7F800000u, " 1.#INF"}, {0xFF800000u, "-1.#INF"}, {0xFFC00000u, "-1.#IND"},
    {0x7FC00000u, " 1.#NAN"}, {0xFFC00001u, "-1.#NAN"}, {0x7F800001u, " 1.#NAN"},
    {0xFF800001u, "-1.#NAN"}, {0xFFFFFFFFu, "-1.#NAN"}, {0x7FFFFFFFu, " 1.#NAN"},
};

TEST(FormatSingleTest, InfinitiesAndNaNs) { expectTexts(std::begin(specials), std::end(specials)); }

// A carry through all seven digits lands on the next power of ten in every
// form; an exact tie rounds up where ties-to-even would not.
constexpr Case corners[] = {
    {0x3C23D70Au, " .01"},           // 0.0099999998: carry to a positional .01
    {0x51BA43B7u, " 1E+11"},         // 99999997952: carry in the exponent form
    {0x02081CEAu, " 1E-37"},         // 9.99999991E-38
    {0x3E040000u, " .1289063"},      // 33/256 = .12890625 exactly: a tie below 1
    {0x00000002u, " 2.802597E-45"},  // denormals
    {0x007FFFFFu, " 1.175494E-38"},  // the largest denormal
    {0x4B7FFFFFu, " 1.677722E+07"},  // 16777215
    {0x4B18967Eu, " 9999998"},       // 9999998
    {0x3F7FFFFFu, " .9999999"},      // 0.99999994
    {0x33D6BF94u, " 9.999999E-08"},  // the Single below the nearest to 1E-07
};

TEST(FormatSingleTest, CarriesTiesAndRangeEnds) { expectTexts(std::begin(corners), std::end(corners)); }

// 10^k, exactly.
mpq_class powerOfTen(int k) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  return k < 0 ? mpq_class(mpz_class(1), power) : mpq_class(power);
}

// q * 2^n, exactly.
mpq_class scaled(const mpq_class& q, long n) {
  return n >= 0 ? mpq_class(q << static_cast<mp_bitcnt_t>(n)) : mpq_class(q >> static_cast<mp_bitcnt_t>(-n));
}

// The exact value of a positive finite Single.
mpq_class singleValue(std::uint32_t bits) {
  const std::uint32_t biased = bits >> 23, fraction = bits & 0x7FFFFFu;
  const mpq_class significand(biased == 0 ? fraction : fraction | 0x800000u);
  return scaled(significand, biased == 0 ? -149 : static_cast<long>(biased) - 150);
}

// The first positive pattern whose value is at least 10^j (infinity stands
// above every power): a binary search, as positive Singles are ordered like
// their patterns.
std::uint32_t decadeStart(int j) {
  const mpq_class power = powerOfTen(j);
  std::uint32_t low = 0, high = 0x7F800000u;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (singleValue(middle) >= power) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

// Around every decade start (the power of ten of the first digit changes
// there) and every binade start (the estimate of that power changes there) the
// text matches the exact-expansion reference, for both signs.
TEST(FormatSingleTest, DecadeAndBinadeBoundariesMatchReference) {
  std::vector<std::uint32_t> starts;
  // From the power of ten of the smallest denormal's first digit to the one
  // above the largest finite Single's.
  for (int j = -45; j <= 39; ++j) starts.push_back(decadeStart(j));
  for (std::uint32_t biased = 1; biased < 0xFFu; ++biased) starts.push_back(biased << 23);
  for (const std::uint32_t start : starts) {
    for (std::uint32_t bits = start < 2 ? 0 : start - 2; bits <= start + 2 && bits < 0x7F800000u; ++bits) {
      for (const std::uint32_t sign : {0u, 0x80000000u}) {
        EXPECT_EQ(format(bits | sign), reference::formatSingleReference(bits | sign))
            << hexText(Single{bits | sign});
      }
    }
  }
}

// Every 53rd of all 2^32 patterns against the reference (the stride is odd and
// prime, so the sample meets every exponent and sign); the sweep checks the rest.
TEST(FormatSingleTest, StridedSampleMatchesReference) {
  constexpr std::uint64_t stride = 53;
  testing::Disagreements disagreements("formatSingle", "the reference");
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += stride) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    const std::string expected = reference::formatSingleReference(pattern);
    const std::string actual = format(pattern);
    disagreements.check(actual == expected, [&] {
      std::string text = "of " + hexText(Single{pattern});
      text += ": \"" + actual;
      text += "\", reference \"" + expected;
      text += '"';
      return text;
    });
  }
}

}  // namespace
}  // namespace qroot::console
