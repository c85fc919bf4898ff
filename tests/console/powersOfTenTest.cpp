// The number reader's powers of ten: three entries against the values known
// for them.
#include <gtest/gtest.h>

#include "console/powersOfTen.h"
#include "tests/support/hexText.h"

namespace qroot::console {
namespace {

using arith::hexText;

// That the file is what its generator writes is checked byte for byte apart.
TEST(PowersOfTen, CheckValues) {
  EXPECT_EQ(hexText(powersOfTen.negative.units[0]), "3FFB:CCCCCCCCCCCCCCCD");       // 10^-1
  EXPECT_EQ(hexText(powersOfTen.positive.eights[3]), "4069:9DC5ADA82B70B59E");      // 10^32
  EXPECT_EQ(hexText(powersOfTen.negative.sixtyFours[4]), "3BD7:FD00B897478238D1");  // 10^-320
}

}  // namespace
}  // namespace qroot::console
