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

// M * 10^e by the hardware, in the reader's steps; the number of texts and the
// seed from the environment for longer runs.
TEST(ScanNumberCrossCheck, RandomTextsAgreeWithTheHardware) {
  TextMaker maker(sampleSetting("QROOT_SCAN_CROSS_CHECK_SEED", 0x5CA7));
  expectReadingsAgree(maker, sampleSetting("QROOT_SCAN_CROSS_CHECK_TEXTS", 400000), "hardware", hardwareScan);
}

#else

TEST(ScanNumberCrossCheck, RandomTextsAgreeWithTheHardware) {
  GTEST_SKIP() << "no x87 unit on this machine: the hardware cross-check of scanNumber needs one";
}

#endif

}  // namespace
}  // namespace qroot::console
