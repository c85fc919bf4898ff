// Whether iconv converts an 8-bit charset here. Its conversions live in modules
// that a machine may lack (and a static build run under an emulator always
// does), so a test that needs one skips, saying which, instead of failing.
#pragma once
#include <iconv.h>

#include <string>

namespace qroot::testing {

inline bool iconvConverts(const std::string& charset) {
  iconv_t convert = iconv_open("UTF-32LE", charset.c_str());
  if (convert == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(convert);
  return true;
}

inline std::string iconvLacks(const std::string& charset) {
  return "iconv cannot convert " + charset + " on this machine";
}

}  // namespace qroot::testing
