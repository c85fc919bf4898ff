// The terminal's charset, as nl_langinfo(CODESET) names it: the bytes that
// show each code page 866 cell byte there, which of the terminal's bytes are
// controls, and the characters that typed bytes spell. The display and the
// typed characters both ask it; iconv is opened here and nowhere else (UTF-8
// and ASCII need none).
#pragma once
#include <iconv.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qroot::platform {

class TerminalCharset {
 public:
  explicit TerminalCharset(const std::string& name);
  ~TerminalCharset();
  TerminalCharset(const TerminalCharset&) = delete;
  TerminalCharset& operator=(const TerminalCharset&) = delete;

  // The bytes that show a cell byte: its glyph in the charset, or a stand-in
  // where the charset lacks the glyph or has it only as bytes that the
  // terminal takes as controls ("?", and a blank for the no-break space).
  const std::string& glyphBytes(std::uint8_t cell) const { return glyphs_[cell]; }
  const std::array<std::string, 256>& glyphs() const { return glyphs_; }
  // Whether a cell byte's glyph surely takes one cell on the terminal, so that
  // the cursor's column after it is known.
  bool narrow(std::uint8_t cell) const { return narrow_[cell]; }

  // Whether the terminal takes a byte as a control: C0 and DEL always, and a
  // byte above ASCII that the charset has as a C1 control (0x80 to 0x9F in
  // ISO 8859; in code page 866, KOI8 and CP1251 they are letters, signs and
  // box drawing).
  bool isControl(std::uint8_t byte) const { return control_[byte]; }

  // What the bytes of a typed character spell, `bytes` being all of them so
  // far: a character with its code point, the beginning of one, or bytes
  // that spell none in the charset.
  enum class Spelling : std::uint8_t { Character, Unfinished, Malformed };
  struct Spelled {
    Spelling spelling;
    char32_t code = 0;
  };
  Spelled spell(std::string_view bytes) const;

 private:
  enum class Kind : std::uint8_t {
    Utf8,
    Ascii,    // the C locale's: nothing above 0x7F
    Iconv,    // any other charset that iconv knows
    Unknown,  // one iconv lacks: ASCII shown, typed bytes taken as Latin-1
  };

  void makeGlyphs(iconv_t fromUnicode);

  Kind kind_;
  iconv_t toUnicode_ = reinterpret_cast<iconv_t>(-1);  // for Iconv
  std::array<bool, 256> control_{};
  std::array<std::string, 256> glyphs_;
  std::array<bool, 256> narrow_{};
};

}  // namespace qroot::platform
