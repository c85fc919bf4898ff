// scanNumber against the scaling steps carried out by the test with the
// software Extended's general operations, on every machine: random decimal
// texts, among them texts next to the binary64 half-way points where the
// reader's one product hands over to the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "arith/operations.h"
#include "base/raiseError.h"
#include "console/powersOfTen.h"
#include "console/scanNumber.h"
#include "tests/console/decimalTexts.h"

namespace qroot::console {
namespace {

// M * 10^e in the reader's steps: M as an Extended, the factors of |e|'s octal
// digits, each product rounded; the binary64 limit; FST m64, FLD m64, FST m32.
// The Single's bits, or nothing when the value overflows (error 6).
std::optional<std::uint32_t> stepsScan(std::uint64_t m, std::int64_t e, bool negative) {
  if (m == 0) return 0;
  e = std::clamp<std::int64_t>(e, -346, 314);
  arith::ExceptionFlags flags = 0;
  const int shift = __builtin_clzll(m);
  Extended v = Extended::fromParts(false, static_cast<std::uint16_t>(16383 + 63 - shift), m << shift);
  const PowerOfTenSteps& steps = e < 0 ? powersOfTen.negative : powersOfTen.positive;
  const auto magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  if ((magnitude & 7u) != 0) v = arith::multiply(v, steps.units[(magnitude & 7u) - 1], flags);
  if (((magnitude >> 3) & 7u) != 0) v = arith::multiply(v, steps.eights[((magnitude >> 3) & 7u) - 1], flags);
  if ((magnitude >> 6) != 0) v = arith::multiply(v, steps.sixtyFours[(magnitude >> 6) - 1], flags);
  // The limit, (2 - 2^-52) * 2^1023: exponent, then significand.
  if (v.biasedExponent() > 0x43FE || (v.biasedExponent() == 0x43FE && v.significand >= 0xFFFFFFFFFFFFF800u))
    return std::nullopt;
  const Single single = arith::storeSingle(arith::loadBinary64(arith::storeBinary64(v, flags), flags), flags);
  if ((flags & arith::flag::overflow) != 0) return std::nullopt;
  return single.bits | (negative ? 0x80000000u : 0u);
}

TEST(ScanNumberSteps, SampledTextsAgreeWithTheSteps) {
  TextMaker maker(sampleSetting("QROOT_SCAN_STEPS_SEED", 0x57E9));
  expectReadingsAgree(maker, sampleSetting("QROOT_SCAN_STEPS_TEXTS", 3000000), "steps", stepsScan);
}

}  // namespace
}  // namespace qroot::console
