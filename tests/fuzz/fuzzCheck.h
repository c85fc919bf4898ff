// The fuzz targets' check: a broken invariant prints what broke and aborts, so
// that libFuzzer keeps the input that shows it.
#pragma once
#include <cstdio>
#include <cstdlib>

#define QROOT_FUZZ_CHECK(condition, ...)                                                 \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                 \
      std::fputc('\n', stderr);                                                          \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
