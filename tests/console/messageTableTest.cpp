// The message table: 29 entries in ascending order of id, and its lookup.
#include <gtest/gtest.h>

#include <iterator>

#include "base/MessageTable.h"

namespace qroot {
namespace {

// Walks the table directly to check its order, then goes through messageText with sample ids,
// present and absent.
TEST(MessageTable, HoldsTwentyNineEntriesInAscendingOrder) {
  EXPECT_EQ(std::size(messageTable), 29u);
  for (std::size_t i = 1; i < std::size(messageTable); ++i) {
    // Strictly less, so a repeated id fails as well as a pair out of order.
    EXPECT_LT(messageTable[i - 1].id, messageTable[i].id) << "entry " << i;
  }
}

TEST(MessageTable, LooksUpTextsByIdAndGivesNothingForAMissingOne) {
  // An empty optional never equals a text, so a missing id fails here without being dereferenced.
  EXPECT_EQ(messageText(0x1006), "Overflow");
  EXPECT_EQ(messageText(0x103E), "Input past end of file");
  EXPECT_EQ(messageText(0x9A02), "R6002\r\n- floating point not loaded\r\n");
  EXPECT_EQ(messageText(0x9AFF), "\r\nrun-time error ");
  EXPECT_FALSE(messageText(0x1001).has_value());
  EXPECT_FALSE(messageText(0x0000).has_value());
}

}  // namespace
}  // namespace qroot
