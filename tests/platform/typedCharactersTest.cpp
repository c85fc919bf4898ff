// Typed characters from the terminal's charset into code page 866 bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TypedCharacters.h"
#include "tests/support/cyrillicCharsets.h"
#include "tests/support/iconvCharsets.h"

namespace qroot::platform {
namespace {

std::vector<int> convert(const std::string& charset, const std::string& bytes) {
  const TerminalCharset terminal(charset);
  TypedCharacters characters(terminal);
  std::vector<int> out;
  for (const char b : bytes) {
    if (const auto c = characters.feed(static_cast<std::uint8_t>(b))) out.push_back(*c);
  }
  return out;
}

TEST(TypedCharacters, ConvertFromUtf8AndFromAnEightBitCharset) {
  struct Case {
    std::string charset;
    std::string bytes;
    std::vector<int> cp866;
  };
  const Case cases[] = {
      {"UTF-8", "\xd0\xaf\xd1\x91", {0x9F, 0xF1}},          // Я ё
      {"UTF-8", "\xe2\x96\x91\xe2\x96\xa0", {0xB0, 0xFE}},  // ░ ■ (254 is entered as itself)
      {"UTF-8", "\xe2\x98\xba", {0x01}},                    // ☺, the glyph of byte 1
      {"UTF-8", "\xe2\x82\xac\xc3\xa9", {}},                // € and é: not in code page 866
      {"UTF-8", "\xd0\xd0\xaf\xaf", {0x9F}},                // a broken sequence is dropped
      {"KOI8-R", "\xf1\xa3", {0x9F, 0xF1}},                 // Я ё
      {"ISO-8859-5", "\xcf", {0x9F}},                       // Я
      {"ANSI_X3.4-1968", "\xb0\xff", {}},                   // ASCII (the C locale's) has nothing above 0x7F
  };
  std::string lacking;
  for (const Case& c : cases) {
    if (c.charset != "UTF-8" && c.charset != "ANSI_X3.4-1968" && !testing::iconvConverts(c.charset)) {
      lacking = c.charset;
      continue;
    }
    EXPECT_EQ(convert(c.charset, c.bytes), c.cp866) << c.charset;
  }
  if (!lacking.empty()) GTEST_SKIP() << "the other cases ran; " << testing::iconvLacks(lacking);
}

// The letters of the no-root message typed in each 8-bit Cyrillic charset are
// the message's code page 866 letters, those at 0x80 to 0x9F too where the
// charset has letters there.
TEST(TypedCharacters, CyrillicLettersInEveryEightBitCyrillicCharset) {
  const auto lettersOf = [](const std::string& text) {
    std::vector<int> letters;
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) letters.push_back(static_cast<unsigned char>(c));
    }
    return letters;
  };
  for (const testing::CyrillicCharset& charset : testing::cyrillicCharsets) {
    if (!testing::iconvConverts(charset.name)) GTEST_SKIP() << testing::iconvLacks(charset.name);
    std::string typed;
    for (const int letter : lettersOf(charset.noRootMessage)) typed += static_cast<char>(letter);
    EXPECT_EQ(convert(charset.name, typed), lettersOf(testing::cp866NoRootMessage)) << charset.name;
  }
}

}  // namespace
}  // namespace qroot::platform
