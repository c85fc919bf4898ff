// The charset spells the bytes gathered so far; the code point of a finished
// character goes back through the glyph table to its code page 866 byte.
#include "platform/TypedCharacters.h"

#include "platform/cp866Glyphs.h"

namespace qroot::platform {

namespace {

// No character of a terminal's charset takes more bytes.
constexpr std::size_t longestCharacter = 8;

}  // namespace

std::optional<std::uint8_t> cp866ByteOf(char32_t glyph) {
  if (glyph == U' ') return std::uint8_t{' '};  // not the blank that byte 0 shows as
  for (std::size_t byte = 1; byte < cp866Glyphs.size(); ++byte) {
    if (cp866Glyphs[byte] == glyph) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> TypedCharacters::feed(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
  TerminalCharset::Spelled spelled = charset_.spell(pending_);
  if (spelled.spelling == TerminalCharset::Spelling::Malformed && pending_.size() > 1) {
    // The byte that breaks a character may begin the next: the rest is dropped.
    pending_.assign(1, static_cast<char>(byte));
    spelled = charset_.spell(pending_);
  }
  switch (spelled.spelling) {
    case TerminalCharset::Spelling::Unfinished:
      if (pending_.size() < longestCharacter) return std::nullopt;
      break;
    case TerminalCharset::Spelling::Malformed: break;
    case TerminalCharset::Spelling::Character: pending_.clear(); return cp866ByteOf(spelled.code);
  }
  pending_.clear();
  return std::nullopt;
}

}  // namespace qroot::platform
