// Writes arith/transcendentalTables.cpp: the constant tables of y*log2(x) and
// 2^x - 1, each entry the exact value truncated to its units. The real values
// are bracketed with MPFR at 256 bits, rounded down for the lower bound and up
// for the upper one; an entry is written only when both bounds truncate to it.
#include <gmpxx.h>
#include <mpfr.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "exactNumbers.h"
#include "generator.h"

namespace {

using qroot::generators::word;

class Real {
 public:
  Real() { mpfr_init2(value_, 256); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  ~Real() { mpfr_clear(value_); }
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

// A real number known to lie in [low, high].
struct Bounds {
  Real low, high;
};

// floor(x * 2^units) for the x of the bounds; the generator stops when the
// bounds straddle a unit.
mpz_class truncated(const Bounds& x, int units) {
  mpz_class low, high;
  Real scaled;
  mpfr_mul_2si(scaled.get(), x.low.get(), units, MPFR_RNDN);  // exact
  mpfr_get_z(low.get_mpz_t(), scaled.get(), MPFR_RNDD);
  mpfr_mul_2si(scaled.get(), x.high.get(), units, MPFR_RNDN);
  mpfr_get_z(high.get_mpz_t(), scaled.get(), MPFR_RNDD);
  if (low != high) {
    std::fputs("an entry lies too close to a unit for 256 bits\n", stderr);
    std::exit(1);
  }
  return low;
}

// c_j * 2^24 = ceil(2^32 / (256 + j)).
std::uint32_t reciprocalStep(unsigned j) {
  return static_cast<std::uint32_t>(((1ull << 32) + 255 + j) / (256 + j));
}

// -log2(m * 2^exponent), for the steps c_j of the log2 tables.
void minusLog2Scaled(Bounds& x, std::uint32_t m, long exponent) {
  Real v, t;
  mpfr_set_ui_2exp(v.get(), m, exponent, MPFR_RNDN);  // exact
  mpfr_log2(t.get(), v.get(), MPFR_RNDU);
  mpfr_neg(x.low.get(), t.get(), MPFR_RNDN);
  mpfr_log2(t.get(), v.get(), MPFR_RNDD);
  mpfr_neg(x.high.get(), t.get(), MPFR_RNDN);
}

// 1 / (k ln 2).
void inverseKLn2(Bounds& x, unsigned long k) {
  Real t;
  mpfr_const_log2(t.get(), MPFR_RNDU);
  mpfr_mul_ui(t.get(), t.get(), k, MPFR_RNDU);
  mpfr_ui_div(x.low.get(), 1, t.get(), MPFR_RNDD);
  mpfr_const_log2(t.get(), MPFR_RNDD);
  mpfr_mul_ui(t.get(), t.get(), k, MPFR_RNDD);
  mpfr_ui_div(x.high.get(), 1, t.get(), MPFR_RNDU);
}

// 2^(j/256) - 1.
void exp2Up(Bounds& x, unsigned j) {
  Real e;
  mpfr_set_ui_2exp(e.get(), j, -8, MPFR_RNDN);  // exact
  mpfr_exp2(x.low.get(), e.get(), MPFR_RNDD);
  mpfr_sub_ui(x.low.get(), x.low.get(), 1, MPFR_RNDD);
  mpfr_exp2(x.high.get(), e.get(), MPFR_RNDU);
  mpfr_sub_ui(x.high.get(), x.high.get(), 1, MPFR_RNDU);
}

// 1 - 2^(-j/256).
void exp2Down(Bounds& x, unsigned j) {
  Real e, t;
  mpfr_set_si_2exp(e.get(), -static_cast<long>(j), -8, MPFR_RNDN);  // exact
  mpfr_exp2(t.get(), e.get(), MPFR_RNDU);
  mpfr_ui_sub(x.low.get(), 1, t.get(), MPFR_RNDD);
  mpfr_exp2(t.get(), e.get(), MPFR_RNDD);
  mpfr_ui_sub(x.high.get(), 1, t.get(), MPFR_RNDU);
}

// ln 2.
void ln2(Bounds& x) {
  mpfr_const_log2(x.low.get(), MPFR_RNDD);
  mpfr_const_log2(x.high.get(), MPFR_RNDU);
}

// floor(2^units / k!), 1/k! truncated to its units.
mpz_class inverseFactorial(unsigned long k, int units) {
  mpz_class factorial;
  mpz_fac_ui(factorial.get_mpz_t(), k);
  const mpz_class one = 1;
  return (one << static_cast<mp_bitcnt_t>(units)) / factorial;
}

// Stops the generator when an entry does not fit its words.
void checkWidth(const mpz_class& entry, std::size_t bits) {
  if (mpz_sizeinbase(entry.get_mpz_t(), 2) > bits) {
    std::fputs("an entry does not fit its words\n", stderr);
    std::exit(1);
  }
}

void printWide(const char* name, const std::vector<mpz_class>& entries) {
  std::printf("    // %s\n    {{\n", name);
  for (const mpz_class& e : entries) {
    checkWidth(e, 128);
    std::printf("        {0x%016" PRIX64 "u, 0x%016" PRIX64 "u},\n", word(e, 1), word(e, 0));
  }
  std::printf("    }},\n");
}

void printWords(const char* name, const std::vector<mpz_class>& entries) {
  std::printf("    // %s\n    {{\n", name);
  for (const mpz_class& e : entries) {
    checkWidth(e, 64);
    std::printf("        0x%" PRIX64 "u,\n", word(e, 0));
  }
  std::printf("    }},\n");
}

// The log2 tables: t_j = -log2(c_j) (units 2^-127) and c_j for j = 0..255;
// a_k = 1 / (k ln 2) for k = 1..5 (units 2^-127) and k = 6..14 (units 2^-64),
// at index k, the unused indices 0.
void printLog2Tables() {
  std::vector<mpz_class> t(256), c(256), head(6), tail(15);
  Bounds x;
  for (unsigned j = 0; j < 256; ++j) {
    minusLog2Scaled(x, reciprocalStep(j), -24);  // -log2(c_j)
    t[j] = truncated(x, 127);
    c[j] = reciprocalStep(j);
  }
  for (unsigned long k = 1; k <= 14; ++k) {
    inverseKLn2(x, k);
    if (k <= 5) head[k] = truncated(x, 127);
    if (k >= 6) tail[k] = truncated(x, 64);
  }
  std::printf("// clang-format off\nconstinit const Log2Tables log2Tables = {\n");
  printWide("t", t);
  printWords("c", c);
  printWide("head", head);
  printWords("tail", tail);
  std::printf("};\n// clang-format on\n");
}

// The 2^x - 1 tables: 2^(j/256) - 1 and 1 - 2^(-j/256) for j = 0..255 and
// ln 2 (units 2^-128); 1/k! for k = 2..5 (units 2^-128) and k = 6..11 (units
// 2^-64), at index k, the unused indices 0.
void printExp2Tables() {
  std::vector<mpz_class> up(256), down(256), head(6), tail(12);
  Bounds x;
  for (unsigned j = 0; j < 256; ++j) {
    exp2Up(x, j);
    up[j] = truncated(x, 128);
    exp2Down(x, j);
    down[j] = truncated(x, 128);
  }
  ln2(x);
  const mpz_class ln2Entry = truncated(x, 128);
  for (unsigned long k = 2; k <= 11; ++k) {
    if (k <= 5) head[k] = inverseFactorial(k, 128);
    if (k >= 6) tail[k] = inverseFactorial(k, 64);
  }
  std::printf("// clang-format off\nconstinit const Exp2Tables exp2Tables = {\n");
  printWide("up", up);
  printWide("down", down);
  std::printf("    // ln2\n    {0x%016" PRIX64 "u, 0x%016" PRIX64 "u},\n", word(ln2Entry, 1),
              word(ln2Entry, 0));
  printWide("head", head);
  printWords("tail", tail);
  std::printf("};\n// clang-format on\n");
}

const char* const opening = R"(// The constant tables of y*log2(x) and 2^x - 1, each entry the exact value
// truncated to its units. Generated with MPFR by
// tests/generators/generateTranscendentalTables.cpp, which a test runs and
// compares with this file; remake it with
// `build/tests/generators/generateTranscendentalTables > arith/transcendentalTables.cpp`.
#include "arith/transcendentalTables.h"

namespace qroot::arith {

)";

}  // namespace

int main() {
  std::fputs(opening, stdout);
  printLog2Tables();
  std::printf("\n");
  printExp2Tables();
  std::printf("\n}  // namespace qroot::arith\n");
  mpfr_free_cache();
  return qroot::generators::finishOutput();
}
