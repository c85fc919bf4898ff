// Typed characters in the terminal's charset (UTF-8 or any other that iconv
// knows) turned into code page 866 bytes, one byte of input at a time.
// A character that code page 866 lacks, or a malformed sequence, gives nothing.
#pragma once
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qroot::platform {

class TypedCharacters {
 public:
  // `charset` as nl_langinfo(CODESET) names it.
  explicit TypedCharacters(const std::string& charset);
  ~TypedCharacters();
  TypedCharacters(const TypedCharacters&) = delete;
  TypedCharacters& operator=(const TypedCharacters&) = delete;

  // Takes one byte above ASCII; gives the code page 866 byte of the character
  // it completes, if it completes one that code page 866 has.
  std::optional<std::uint8_t> feed(std::uint8_t byte);

 private:
  std::optional<std::uint8_t> fromUtf8(std::uint8_t byte);
  std::optional<std::uint8_t> throughIconv(std::uint8_t byte);

  bool utf8_;
  bool ascii_;
  iconv_t toUnicode_ = reinterpret_cast<iconv_t>(-1);
  std::string pending_;  // the bytes of an unfinished character
  char32_t codePoint_ = 0;
  int continuationBytes_ = 0;
};

// The code page 866 byte whose glyph is `glyph`, if there is one.
std::optional<std::uint8_t> cp866ByteOf(char32_t glyph);

}  // namespace qroot::platform
