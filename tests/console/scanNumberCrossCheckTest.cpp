// scanNumber against the x87 unit: random decimal texts whose significand M and
// decimal exponent e the test derives on its own, scaled by the hardware with
// the same factors (FMUL at 64-bit precision), then FST m64, FLD m64, FST m32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "base/raiseError.h"
#include "console/scanNumber.h"
#include "tests/console/decimalTexts.h"
#include "tests/console/scanNumberHardware.h"

namespace qroot::console {
namespace {

#ifdef QROOT_HAVE_X87

// M * 10^e by the hardware, in the reader's steps.
std::string hardwareValue(const DecimalText& t) {
  const std::optional<std::uint32_t> bits = hardwareScan(t.m, t.e, t.negative);
  return bits ? readingText(*bits, t.text.size()) : "error 6";
}

// The number of texts and the seed, from the environment for longer runs.
std::uint64_t setting(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : otherwise;
}

TEST(ScanNumberCrossCheck, RandomTextsAgreeWithTheHardware) {
  TextMaker maker(setting("QROOT_SCAN_CROSS_CHECK_SEED", 0x5CA7));
  const std::uint64_t texts = setting("QROOT_SCAN_CROSS_CHECK_TEXTS", 400000);
  int failures = 0;
  for (std::uint64_t i = 0; i < texts && failures < 20; ++i) {
    const DecimalText t = maker.make();
    const std::string expected = hardwareValue(t);
    const std::string actual = readingOf(t.text);
    if (actual != expected) {
      ++failures;
      ADD_FAILURE() << "text \"" << t.text << "\" (M " << t.m << ", e " << t.e << "): got " << actual
                    << ", hardware " << expected;
    }
  }
}

#else

TEST(ScanNumberCrossCheck, RandomTextsAgreeWithTheHardware) {
  GTEST_SKIP() << "no x87 unit on this machine: the hardware cross-check of scanNumber needs one";
}

#endif

}  // namespace
}  // namespace qroot::console
