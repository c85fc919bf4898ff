// The entry's strings without their padding: the delays go, everything else
// of the string stays, a "$<" that is no delay among it.
#include <gtest/gtest.h>

#include <string>

#include "platform/Terminfo.h"

namespace qroot::platform {
namespace {

TEST(Terminfo, PaddingIsTakenOutAndNothingElse) {
  struct Case {
    const char* capability;
    std::string unpadded;
  };
  const Case cases[] = {
      {"\x1b[H$<5>", "\x1b[H"}, {"$<2*/>\x1b[J", "\x1b[J"},
      {"a$<1.5*>b$<20>", "ab"}, {"\x1b[2J$<>", "\x1b[2J$<>"},
      {"$<5", "$<5"},           {"$<x>", "$<x>"},
      {"$5>", "$5>"},           {"", ""},
      {"\x07", "\x07"},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutPadding(c.capability), c.unpadded) << c.capability;
}

}  // namespace
}  // namespace qroot::platform
