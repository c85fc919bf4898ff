// The 8-bit Cyrillic charsets that the C library has locales for, as
// nl_langinfo(CODESET) names them: whether the charset holds the C1 controls
// at 0x80 to 0x9F (ISO 8859 does; code page 866 has capitals there, KOI8 box
// drawing and signs, CP1251 letters and punctuation), and the no-roots
// message, "Нет корней, т.к. D меньше нуля", in its bytes, from the charsets'
// published tables.
#pragma once
#include <ostream>
#include <string>

namespace qroot::testing {

struct CyrillicCharset {
  const char* name;
  const char* label;  // for test names
  bool c1Controls;
  std::string noRootMessage;
};

inline void PrintTo(const CyrillicCharset& charset, std::ostream* out) { *out << charset.name; }

// The message in code page 866, as the program writes it.
inline const std::string cp866NoRootMessage =
    "\x8D\xA5\xE2 \xAA\xAE\xE0\xAD\xA5\xA9, \xE2.\xAA. D \xAC\xA5\xAD\xEC\xE8\xA5 \xAD\xE3\xAB\xEF";

inline const CyrillicCharset cyrillicCharsets[] = {
    {"IBM866", "Cp866", false, cp866NoRootMessage},
    {"KOI8-R", "Koi8r", false,
     "\xEE\xC5\xD4 \xCB\xCF\xD2\xCE\xC5\xCA, \xD4.\xCB. D \xCD\xC5\xCE\xD8\xDB\xC5 \xCE\xD5\xCC\xD1"},
    {"KOI8-U", "Koi8u", false,
     "\xEE\xC5\xD4 \xCB\xCF\xD2\xCE\xC5\xCA, \xD4.\xCB. D \xCD\xC5\xCE\xD8\xDB\xC5 \xCE\xD5\xCC\xD1"},
    {"CP1251", "Cp1251", false,
     "\xCD\xE5\xF2 \xEA\xEE\xF0\xED\xE5\xE9, \xF2.\xEA. D \xEC\xE5\xED\xFC\xF8\xE5 \xED\xF3\xEB\xFF"},
    {"ISO-8859-5", "Iso88595", true,
     "\xBD\xD5\xE2 \xDA\xDE\xE0\xDD\xD5\xD9, \xE2.\xDA. D \xDC\xD5\xDD\xEC\xE8\xD5 \xDD\xE3\xDB\xEF"},
};

}  // namespace qroot::testing
