// QROOT_ASSERT: the check of a stated contract (a helper's precondition, an
// invariant that a proof in the code establishes). Active where the build
// defines QROOT_CHECK_CONTRACTS (the sanitizer builds and Debug builds); a
// broken contract then prints where and aborts. Elsewhere it costs nothing.
#pragma once

#if defined(QROOT_CHECK_CONTRACTS)
#include <cstdio>
#include <cstdlib>
#define QROOT_ASSERT(condition)                                                                         \
  ((condition) ? static_cast<void>(0)                                                                   \
               : (std::fprintf(stderr, "%s:%d: contract broken: %s\n", __FILE__, __LINE__, #condition), \
                  std::abort()))
#else
#define QROOT_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
