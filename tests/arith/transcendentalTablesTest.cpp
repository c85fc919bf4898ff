// The constant tables of y*log2(x) and 2^x - 1, recomputed entry by entry from
// the slow multiword paths; arith/transcendentalTables.cpp itself is written by
// tests/generators/generateTranscendentalTables.cpp.
#include <gtest/gtest.h>

#include "arith/multiword.h"
#include "arith/transcendental.h"
#include "arith/transcendentalSupport.h"
#include "arith/transcendentalTables.h"

namespace qroot::arith {
namespace {

// Both tables are rebuilt here with 192-bit multiword arithmetic, cut to the fixed-point form in
// which they are stored, and compared for equality with the stored ones. The log2 side first
// derives each c_j and then takes the logarithm of that rounded step, so an error in c also shows
// in t. The exp2 side evaluates 2^x - 1 at plus and minus j / 256.
constexpr int fractionWords = 3;  // 192 bits: the entries need 128

// log2(m * 2^-scale) for a step m * 2^-scale in (1/2, 1), as the tables hold it.
UInt128 log2OfScaled(std::uint64_t m, int scale) {
  // For m of 24 bits and scale 24 the count is 40, so the exponent is bias - 1 - 24 + 24 = bias -
  // 1, which places the step in [1/2, 1).
  const int shift = countLeadingZeros64(m);
  const Extended step = Extended::fromParts(
      false, static_cast<std::uint16_t>(Extended::exponentBias - 1 - scale + (64 - shift)), m << shift);
  return fixedFraction(log2Slow(step, fractionWords), 127);
}

Log2Tables computeLog2Tables() {
  Log2Tables t{};
  for (std::uint32_t j = 0; j < 256; ++j) {
    // This is 2^32 / (256 + j) rounded up: j = 1 gives 16711936, just above 2^32 / 257.
    const std::uint64_t c = ((std::uint64_t{1} << 32) + 255 + j) / (256 + j);
    t.c[j] = static_cast<std::uint32_t>(c);
    if (j == 0) continue;          // c_0 = 1, T_0 = 0
    t.t[j] = log2OfScaled(c, 24);  // c_j = c * 2^-24
  }
  const multiword::Multiword inverseLn2 = multiword::inverseLn2(fractionWords);
  // 1 / ln 2 is about 1.44, so 127 fraction bits leave one bit for its integer part.
  for (std::size_t k = 1; k <= 5; ++k) t.head[k] = fixedFraction(multiword::divideSmall(inverseLn2, k), 127);
  // From k = 6 on the value is at most 0.24, so 64 fraction bits fit in the low word.
  for (std::size_t k = 6; k <= 14; ++k)
    t.tail[k] = fixedFraction(multiword::divideSmall(inverseLn2, k), 64).lo;
  return t;
}

// j / 256, negated when asked, as an Extended; j > 0.
Extended tableArgument(std::uint32_t j, bool negative) {
  // For j = 3 the count is 62 and the exponent bias + 1 - 8, giving 1.5 * 2^-7 = 3 / 256.
  const int shift = countLeadingZeros64(j);
  return Extended::fromParts(negative, static_cast<std::uint16_t>(Extended::exponentBias + (63 - shift) - 8),
                             std::uint64_t{j} << shift);
}

Exp2Tables computeExp2Tables() {
  Exp2Tables t{};
  for (std::uint32_t j = 1; j < 256; ++j) {
    t.up[j] = fixedFraction(exp2m1Slow(tableArgument(j, false), fractionWords), 128);
    t.down[j] = fixedFraction(exp2m1Slow(tableArgument(j, true), fractionWords), 128);
  }
  t.ln2 = fixedFraction(multiword::ln2(fractionWords), 128);
  std::uint64_t factorial = 1;
  for (std::size_t k = 2; k <= 11; ++k) {
    factorial *= k;
    if (k <= 5) t.head[k] = fixedFraction(multiword::fromRatio(1, factorial, fractionWords), 128);
    // No factorial from 6! on divides 2^64, so dividing 2^64 - 1 gives the same floor as 2^64
    // would.
    if (k >= 6) t.tail[k] = ~std::uint64_t{0} / factorial;
  }
  return t;
}

TEST(TranscendentalTables, AreWhatTheSlowPathsGive) {
  const Log2Tables log2 = computeLog2Tables();
  const Exp2Tables exp2 = computeExp2Tables();
  for (std::size_t j = 0; j < 256; ++j) {
    EXPECT_EQ(log2Tables.t[j], log2.t[j]) << "log2 t " << j;
    EXPECT_EQ(log2Tables.c[j], log2.c[j]) << "log2 c " << j;
    EXPECT_EQ(exp2Tables.up[j], exp2.up[j]) << "exp2 up " << j;
    EXPECT_EQ(exp2Tables.down[j], exp2.down[j]) << "exp2 down " << j;
  }
  // Whole arrays are compared, so slots the loops leave at zero, such as head[0], must be zero in
  // the stored tables too.
  EXPECT_EQ(log2Tables.head, log2.head);
  EXPECT_EQ(log2Tables.tail, log2.tail);
  EXPECT_EQ(exp2Tables.ln2, exp2.ln2);
  EXPECT_EQ(exp2Tables.head, exp2.head);
  EXPECT_EQ(exp2Tables.tail, exp2.tail);
}

}  // namespace
}  // namespace qroot::arith
