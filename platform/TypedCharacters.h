// Typed characters in the terminal's charset turned into code page 866 bytes,
// one byte of input at a time. A character that code page 866 lacks, or
// bytes that spell no character, give nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/TerminalCharset.h"

namespace qroot::platform {

class TypedCharacters {
 public:
  // `charset` outlives this.
  explicit TypedCharacters(const TerminalCharset& charset) : charset_(charset) {}

  // Takes one byte above ASCII; gives the code page 866 byte of the character
  // it completes, if it completes one that code page 866 has.
  std::optional<std::uint8_t> feed(std::uint8_t byte);

 private:
  const TerminalCharset& charset_;
  std::string pending_;  // the bytes of an unfinished character
};

// The code page 866 byte whose glyph is `glyph`, if there is one.
std::optional<std::uint8_t> cp866ByteOf(char32_t glyph);

}  // namespace qroot::platform
