// The page's built-in terminfo entry against the terminfo library on this
// machine: every parameterised capability of it filled in as tiparm fills
// it, and the operators of the terminfo language that the filling takes or
// refuses.
#include <gtest/gtest.h>
#include <term.h>

#include <string>

#include "platform/Terminfo.h"
#include "web/BuiltinTerminfo.h"

namespace qroot::web {
namespace {

TEST(BuiltinTerminfo, FillsInEveryParameterisedCapabilityAsTheLibraryDoes) {
  int checked = 0;
  for (std::size_t i = 0; i < platform::capabilityCount; ++i) {
    const char* value = builtinString(platform::capabilityName(static_cast<platform::Capability>(i)));
    if (value == nullptr || std::string(value).find('%') == std::string::npos) continue;
    ++checked;
    for (const int first : {0, 1, 9, 10, 24, 79, 99, 131, 999}) {
      for (const int second : {0, 7, 80, 1000}) {
        const char* library = ::tiparm(value, first, second);
        ASSERT_NE(library, nullptr) << value;
        EXPECT_EQ(filledIn(value, {first, second}), std::optional<std::string>(library))
            << value << " with " << first << ", " << second;
      }
    }
  }
  EXPECT_EQ(checked, 4) << "cup, hpa, csr and Ss";
}

TEST(BuiltinTerminfo, TakesTheOperatorsItNamesAndRefusesTheRest) {
  struct Case {
    const char* capability;
    std::optional<std::string> filled;
  };
  const Case cases[] = {
      {"%%%p1%d", "%5"},
      {"%i%p1%d;%p2%d", "6;8"},
      {"%p2%p1%-%d", "2"},
      {"%p1%{10}%+%d", "15"},
      {"%p1%c", "\005"},
      {"%p3%d", "0"},
      {"%d", std::nullopt},
      {"%p1%s", std::nullopt},
      {"%?%p1%t;%;", std::nullopt},
      {"%{12", std::nullopt},
      {"trailing %", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(filledIn(c.capability, {5, 7}), c.filled) << c.capability;
}

}  // namespace
}  // namespace qroot::web
