// The terminal's charset, as nl_langinfo(CODESET) names it.
#pragma once
#include <cctype>
#include <string>

namespace qroot::platform {

// Whether the charset is UTF-8, whatever its spelling (UTF-8, utf8, UTF_8).
inline bool isUtf8Charset(const std::string& charset) {
  std::string name;
  for (const char c : charset) {
    if (c != '-' && c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name == "utf8";
}

}  // namespace qroot::platform
