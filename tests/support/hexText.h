// Hex text of Extended and Single values and of flags, for the messages of
// failed checks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/Single.h"

namespace qroot::arith {

// "SSSS:MMMMMMMMMMMMMMMM": the sign-and-exponent word, then the significand.
inline std::string hexText(Extended a) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(a.signExponent),
                static_cast<unsigned long long>(a.significand));
  return text;
}

// "BBBBBBBB": the bit pattern.
inline std::string hexText(Single a) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(a.bits));
  return text;
}

inline std::string hexText(std::uint64_t bits, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(bits));
  return text;
}

// The flags by their status-word names, e.g. "OE PE", or "none".
inline std::string flagsText(ExceptionFlags flags) {
  static constexpr struct {
    ExceptionFlags bit;
    const char* name;
  } names[] = {{flag::invalid, "IE"},
               {flag::denormal, "DE"},
               {flag::zeroDivide, "ZE"},
               {flag::overflow, "OE"},
               {flag::underflow, "UE"},
               {flag::precision, "PE"},
               {flag::negativeSquareRoot, "NEG"}};
  std::string text;
  for (const auto& n : names) {
    if ((flags & n.bit) != 0) text += text.empty() ? n.name : std::string(" ") + n.name;
  }
  return text.empty() ? "none" : text;
}

}  // namespace qroot::arith
