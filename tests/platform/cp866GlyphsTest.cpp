// The glyph table of code page 866: its upper half as the system's conversion
// tables give it, ASCII in the middle, and a picture, never a control
// character, for every one of the control codes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

#include "platform/cp866Glyphs.h"
#include "tests/support/iconvCharsets.h"

namespace qroot::platform {
namespace {

char32_t throughIconv(unsigned char byte) {
  iconv_t convert = iconv_open("UTF-32LE", "CP866");
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = 4;
  const std::size_t done = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp866Glyphs, TheUpperHalfIsWhatTheSystemsTablesGive) {
  if (!testing::iconvConverts("CP866")) GTEST_SKIP() << testing::iconvLacks("CP866");
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(static_cast<std::uint32_t>(cp866Glyphs[byte]),
              static_cast<std::uint32_t>(throughIconv(static_cast<unsigned char>(byte))))
        << "byte 0x" << std::hex << byte;
  }
}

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
