// The constant tables of y*log2(x) and 2^x - 1, recomputed entry by entry from
// the slow multiword paths. With QROOT_PRINT_TABLES=1 the test prints the
// recomputed tables as the source of arith/transcendentalTables.cpp.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "arith/multiword.h"
#include "arith/transcendental.h"
#include "arith/transcendentalSupport.h"
#include "arith/transcendentalTables.h"

namespace qroot::arith {
namespace {

constexpr int fractionWords = 3;  // 192 bits: the entries need 128

Log2Tables computeLog2Tables() {
  Log2Tables t{};
  for (std::uint32_t j = 0; j < 256; ++j) {
    const std::uint64_t c = ((std::uint64_t{1} << 32) + 255 + j) / (256 + j);
    t.c[j] = static_cast<std::uint32_t>(c);
    if (j == 0) continue;  // c_0 = 1, T_0 = 0
    // c_j = c * 2^-24, a number in (1/2, 1).
    const int shift = countLeadingZeros64(c);
    const Extended cj = Extended::fromParts(
        false, static_cast<std::uint16_t>(Extended::exponentBias - 1 - 24 + (64 - shift)), c << shift);
    t.t[j] = fixedFraction(log2Slow(cj, fractionWords), 127);
  }
  const multiword::Multiword inverseLn2 = multiword::inverseLn2(fractionWords);
  for (std::size_t k = 1; k <= 5; ++k) t.head[k] = fixedFraction(multiword::divideSmall(inverseLn2, k), 127);
  for (std::size_t k = 6; k <= 14; ++k)
    t.tail[k] = fixedFraction(multiword::divideSmall(inverseLn2, k), 64).lo;
  return t;
}

// j / 256, negated when asked, as an Extended; j > 0.
Extended tableArgument(std::uint32_t j, bool negative) {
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
    if (k >= 6) t.tail[k] = ~std::uint64_t{0} / factorial;
  }
  return t;
}

template <std::size_t N>
void printWide(const char* name, const std::array<UInt128, N>& entries) {
  std::printf("    // %s\n    {{\n", name);
  for (const UInt128& e : entries)
    std::printf("        {0x%016" PRIX64 "u, 0x%016" PRIX64 "u},\n", e.hi, e.lo);
  std::printf("    }},\n");
}

template <typename Word, std::size_t N>
void printWords(const char* name, const std::array<Word, N>& entries) {
  std::printf("    // %s\n    {{\n", name);
  for (const Word e : entries) std::printf("        0x%" PRIX64 "u,\n", static_cast<std::uint64_t>(e));
  std::printf("    }},\n");
}

void printTables(const Log2Tables& log2, const Exp2Tables& exp2) {
  std::printf(
      "// The constant tables of y*log2(x) and 2^x - 1, printed by\n"
      "// tests/arith/transcendentalTablesTest.cpp (QROOT_PRINT_TABLES=1) from the\n"
      "// slow multiword paths at 192 bits, each entry truncated to its units.\n"
      "#include \"arith/transcendentalTables.h\"\n\nnamespace qroot::arith {\n\n"
      "constinit const Log2Tables log2Tables = {\n");
  printWide("t", log2.t);
  printWords("c", log2.c);
  printWide("head", log2.head);
  printWords("tail", log2.tail);
  std::printf("};\n\nconstinit const Exp2Tables exp2Tables = {\n");
  printWide("up", exp2.up);
  printWide("down", exp2.down);
  std::printf("    // ln2\n    {0x%016" PRIX64 "u, 0x%016" PRIX64 "u},\n", exp2.ln2.hi, exp2.ln2.lo);
  printWide("head", exp2.head);
  printWords("tail", exp2.tail);
  std::printf("};\n\n}  // namespace qroot::arith\n");
}

TEST(TranscendentalTables, AreWhatTheSlowPathsGive) {
  const Log2Tables log2 = computeLog2Tables();
  const Exp2Tables exp2 = computeExp2Tables();
  if (const char* print = std::getenv("QROOT_PRINT_TABLES"); print != nullptr && print[0] == '1') {
    printTables(log2, exp2);
  }
  for (std::size_t j = 0; j < 256; ++j) {
    EXPECT_EQ(log2Tables.t[j], log2.t[j]) << "log2 t " << j;
    EXPECT_EQ(log2Tables.c[j], log2.c[j]) << "log2 c " << j;
    EXPECT_EQ(exp2Tables.up[j], exp2.up[j]) << "exp2 up " << j;
    EXPECT_EQ(exp2Tables.down[j], exp2.down[j]) << "exp2 down " << j;
  }
  EXPECT_EQ(log2Tables.head, log2.head);
  EXPECT_EQ(log2Tables.tail, log2.tail);
  EXPECT_EQ(exp2Tables.ln2, exp2.ln2);
  EXPECT_EQ(exp2Tables.head, exp2.head);
  EXPECT_EQ(exp2Tables.tail, exp2.tail);
}

}  // namespace
}  // namespace qroot::arith
