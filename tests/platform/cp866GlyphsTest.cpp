// The glyph table of code page 866: ASCII as itself, and a distinct picture,
// never a control character, for every byte. That the file is what its
// generator writes is checked byte for byte apart.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp866Glyphs.h"

namespace qroot::platform {
namespace {

TEST(Cp866Glyphs, ControlCodesShowAsDistinctPicturesAndAsciiAsItself) {
  std::set<char32_t> seen;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp866Glyphs[byte];
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte << " is a control";
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(glyph, static_cast<char32_t>(byte));
    }
    if (byte != 0 && byte != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
    }
  }
}

}  // namespace
}  // namespace qroot::platform
