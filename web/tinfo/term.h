// The few functions of the terminfo library that platform/Terminfo.cpp
// calls, for the page's build, over the built-in entry (BuiltinTerminfo.h):
// the page's terminal is the one terminal there is, and its entry the one
// that setupterm finds.
#pragma once
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "web/BuiltinTerminfo.h"

struct TERMINAL;
inline TERMINAL* cur_term = nullptr;

// The entry named, or TERM's where none is: found (0, *result 1) only for the
// built-in one.
inline int setupterm(const char* name, int /*descriptor*/, int* result) {
  if (name == nullptr) name = std::getenv("TERM");
  const bool found = name != nullptr && name == qroot::web::builtinEntryName;
  if (result != nullptr) *result = found ? 1 : 0;
  return found ? 0 : -1;
}

inline char* tigetstr(const char* name) { return const_cast<char*>(qroot::web::builtinString(name)); }
inline int tigetflag(const char* name) { return qroot::web::builtinFlag(name) ? 1 : 0; }
inline int del_curterm(TERMINAL* /*terminal*/) { return 0; }

// Terminfo.cpp passes every capability exactly two parameters, so two are
// read; the rest are 0. The result stays until the next call, as tiparm's.
inline char* tiparm(const char* capability, ...) {
  std::array<int, 9> parameters{};
  va_list list;
  va_start(list, capability);
  parameters[0] = va_arg(list, int);
  parameters[1] = va_arg(list, int);
  va_end(list);
  static std::string filled;
  const auto result = qroot::web::filledIn(capability, parameters);
  if (!result) return nullptr;
  filled = *result;
  return filled.data();
}
