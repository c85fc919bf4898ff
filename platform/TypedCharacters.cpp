// UTF-8 is decoded here and ASCII has nothing above it; other charsets go
// through iconv to UTF-32. The code point then goes back through the glyph
// table to its code page 866 byte.
#include "platform/TypedCharacters.h"

#include <cerrno>

#include "platform/Charset.h"
#include "platform/cp866Glyphs.h"

namespace qroot::platform {

std::optional<std::uint8_t> cp866ByteOf(char32_t glyph) {
  if (glyph == U' ') return std::uint8_t{' '};  // not the blank that byte 0 shows as
  for (std::size_t byte = 1; byte < cp866Glyphs.size(); ++byte) {
    if (cp866Glyphs[byte] == glyph) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

TypedCharacters::TypedCharacters(const std::string& charset)
    : utf8_(isUtf8Charset(charset)), ascii_(isAsciiCharset(charset)) {
  if (!utf8_ && !ascii_) toUnicode_ = iconv_open("UTF-32LE", charset.c_str());
}

TypedCharacters::~TypedCharacters() {
  if (toUnicode_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toUnicode_);
}

std::optional<std::uint8_t> TypedCharacters::feed(std::uint8_t byte) {
  if (ascii_) return std::nullopt;  // no character of ASCII lies above it
  return utf8_ ? fromUtf8(byte) : throughIconv(byte);
}

std::optional<std::uint8_t> TypedCharacters::fromUtf8(std::uint8_t byte) {
  if ((byte & 0xC0) == 0x80) {  // a continuation byte
    if (continuationBytes_ == 0) return std::nullopt;
    codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
    if (--continuationBytes_ > 0) return std::nullopt;
    return cp866ByteOf(codePoint_);
  }
  // A lead byte starts anew, dropping an unfinished character.
  if ((byte & 0xE0) == 0xC0) {
    codePoint_ = byte & 0x1Fu;
    continuationBytes_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    codePoint_ = byte & 0x0Fu;
    continuationBytes_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    codePoint_ = byte & 0x07u;
    continuationBytes_ = 3;
  } else {
    continuationBytes_ = 0;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> TypedCharacters::throughIconv(std::uint8_t byte) {
  if (toUnicode_ == reinterpret_cast<iconv_t>(-1)) return cp866ByteOf(byte);  // an unknown charset: Latin-1
  pending_ += static_cast<char>(byte);
  char* in = pending_.data();
  std::size_t inLeft = pending_.size();
  unsigned char out[4];
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(toUnicode_, &in, &inLeft, &outPointer, &outLeft);
  if (done == static_cast<std::size_t>(-1) && errno == EINVAL && pending_.size() < 8) {
    return std::nullopt;  // an unfinished multibyte character: wait for more
  }
  const bool converted = outLeft == 0;
  pending_.clear();
  iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);
  if (!converted) return std::nullopt;
  const char32_t glyph =
      char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
  return cp866ByteOf(glyph);
}

}  // namespace qroot::platform
