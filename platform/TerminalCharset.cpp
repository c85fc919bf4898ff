// UTF-8 is encoded and decoded here, ASCII has nothing above it, and every
// other charset goes through iconv: from UTF-32 once, for the glyphs, and to
// UTF-32 for the bytes above ASCII, once each to tell the controls and then
// for every typed character. Which bytes are controls is read from the
// charset itself: a byte that spells a C1 code point on its own is one.
#include "platform/TerminalCharset.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/cp866Glyphs.h"

namespace qroot::platform {

namespace {

// What iconv_open gives for a conversion it cannot make.
iconv_t noConversion() { return reinterpret_cast<iconv_t>(-1); }

// The name in lower case without its '-' and '_'.
std::string plainCharsetName(const std::string& charset) {
  std::string name;
  for (const char c : charset) {
    if (c != '-' && c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

bool isUtf8Charset(const std::string& name) { return plainCharsetName(name) == "utf8"; }

// ANSI_X3.4-1968 in the C locale, ASCII, US-ASCII.
bool isAsciiCharset(const std::string& name) {
  const std::string plain = plainCharsetName(name);
  return plain == "ansix3.41968" || plain == "ascii" || plain == "usascii";
}

bool isC1(char32_t code) { return code >= 0x80 && code < 0xA0; }

std::string utf8(char32_t code) {
  std::string out;
  const auto put = [&](std::uint32_t byte) { out += static_cast<char>(static_cast<unsigned char>(byte)); };
  const auto c = static_cast<std::uint32_t>(code);
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

TerminalCharset::Spelled fromUtf8(std::string_view bytes) {
  using enum TerminalCharset::Spelling;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  if (length == 0) return {Malformed};  // a continuation byte without its lead, or no lead at all
  char32_t code = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if ((byte & 0xC0) != 0x80) return {Malformed};
    code = code << 6 | (byte & 0x3Fu);
  }
  return bytes.size() < length ? TerminalCharset::Spelled{Unfinished}
                               : TerminalCharset::Spelled{Character, code};
}

// The glyph's bytes through iconv; empty when the charset has no such character.
std::string throughIconv(iconv_t fromUnicode, char32_t code) {
  const auto c = static_cast<std::uint32_t>(code);
  char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24)};
  char out[16];
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  iconv(fromUnicode, nullptr, nullptr, nullptr, nullptr);
  if (iconv(fromUnicode, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
    return {};
  // A charset with shift states may need its closing bytes.
  if (iconv(fromUnicode, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(outPointer - out));
}

}  // namespace

TerminalCharset::TerminalCharset(const std::string& name)
    : kind_(isUtf8Charset(name)    ? Kind::Utf8
            : isAsciiCharset(name) ? Kind::Ascii
                                   : Kind::Iconv) {
  iconv_t fromUnicode = noConversion();
  if (kind_ == Kind::Iconv) {
    toUnicode_ = iconv_open("UTF-32LE", name.c_str());
    fromUnicode = iconv_open(name.c_str(), "UTF-32LE");
    if (toUnicode_ == noConversion() || fromUnicode == noConversion()) {
      if (toUnicode_ != noConversion()) iconv_close(toUnicode_);
      if (fromUnicode != noConversion()) iconv_close(fromUnicode);
      toUnicode_ = fromUnicode = noConversion();
      kind_ = Kind::Unknown;
    }
  }
  // Bytes below 0x80 are ASCII's in every terminal charset.
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 || byte == 0x7F) {
      control_[byte] = true;
    } else if (byte >= 0x80) {
      const char lone = static_cast<char>(byte);
      const Spelled alone = spell(std::string_view(&lone, 1));
      control_[byte] = alone.spelling == Spelling::Character && isC1(alone.code);
    }
  }
  makeGlyphs(fromUnicode);
  if (fromUnicode != noConversion()) iconv_close(fromUnicode);
}

TerminalCharset::~TerminalCharset() {
  if (toUnicode_ != noConversion()) iconv_close(toUnicode_);
}

void TerminalCharset::makeGlyphs(iconv_t fromUnicode) {
  for (unsigned cell = 0; cell < 256; ++cell) {
    const char32_t glyph = cp866Glyphs[cell];
    std::string bytes;
    if (kind_ == Kind::Utf8) {
      bytes = utf8(glyph);
    } else if (kind_ == Kind::Iconv) {
      bytes = throughIconv(fromUnicode, glyph);
    } else if (glyph < 0x7F) {
      bytes.assign(1, static_cast<char>(glyph));  // ASCII; for a charset iconv lacks, ASCII at least
    }
    const bool showable = !bytes.empty() && std::none_of(bytes.begin(), bytes.end(), [&](char c) {
      return control_[static_cast<unsigned char>(c)];
    });
    if (!showable) bytes.assign(1, glyph == 0xA0 ? ' ' : '?');
    glyphs_[cell] = bytes;
    // In UTF-8 only ASCII is surely one cell wide (many glyphs are of ambiguous
    // width); in other charsets every one-byte character is.
    narrow_[cell] = bytes.size() == 1 && (kind_ != Kind::Utf8 || static_cast<unsigned char>(bytes[0]) < 0x7F);
  }
}

TerminalCharset::Spelled TerminalCharset::spell(std::string_view bytes) const {
  switch (kind_) {
    case Kind::Utf8: return fromUtf8(bytes);
    case Kind::Ascii: return {Spelling::Malformed};
    case Kind::Unknown: return {Spelling::Character, static_cast<unsigned char>(bytes[0])};
    case Kind::Iconv: break;
  }
  std::string in(bytes);
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  unsigned char out[4];
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);
  const std::size_t done = iconv(toUnicode_, &inPointer, &inLeft, &outPointer, &outLeft);
  if (done == static_cast<std::size_t>(-1) && errno == EINVAL) return {Spelling::Unfinished};
  if (outLeft != 0) return {Spelling::Malformed};
  return {Spelling::Character,
          char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24};
}

}  // namespace qroot::platform
