// The terminal's charset, as nl_langinfo(CODESET) names it.
#pragma once
#include <cctype>
#include <string>

namespace qroot::platform {

// The name in lower case without its '-' and '_'.
inline std::string plainCharsetName(const std::string& charset) {
  std::string name;
  for (const char c : charset) {
    if (c != '-' && c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// Whether the charset is UTF-8, whatever its spelling (UTF-8, utf8, UTF_8).
inline bool isUtf8Charset(const std::string& charset) { return plainCharsetName(charset) == "utf8"; }

// Whether the charset is ASCII (ANSI_X3.4-1968 in the C locale, ASCII,
// US-ASCII): its glyphs are the bytes below 0x80, and it needs no iconv.
inline bool isAsciiCharset(const std::string& charset) {
  const std::string name = plainCharsetName(charset);
  return name == "ansix3.41968" || name == "ascii" || name == "usascii";
}

}  // namespace qroot::platform
