// The constant tables of the fast paths of y*log2(x) and 2^x - 1. They are
// data, each entry the exact value truncated to its units: transcendentalTables.cpp
// is written by tests/generators/generateTranscendentalTables.cpp, and
// tests/arith/transcendentalTablesTest.cpp recomputes every entry from the slow
// multiword paths.
#pragma once
#include <array>
#include <cstdint>

#include "arith/primitives.h"

namespace qroot::arith {

struct Log2Tables {
  std::array<UInt128, 256> t;          // -log2(c_j), units 2^-127
  std::array<std::uint32_t, 256> c;    // c_j * 2^24 = ceil(2^32 / (256 + j))
  std::array<UInt128, 6> head;         // a_k = 1 / (k ln 2), k = 1..5 (index k), units 2^-127
  std::array<std::uint64_t, 15> tail;  // a_k, k = 6..14 (index k), units 2^-64
};

struct Exp2Tables {
  std::array<UInt128, 256> up;         // 2^(j/256) - 1, units 2^-128
  std::array<UInt128, 256> down;       // 1 - 2^(-j/256), units 2^-128
  UInt128 ln2;                         // units 2^-128
  std::array<UInt128, 6> head;         // 1/k!, k = 2..5 (index k), units 2^-128
  std::array<std::uint64_t, 12> tail;  // 1/k!, k = 6..11 (index k), units 2^-64
};

extern const Log2Tables log2Tables;
extern const Exp2Tables exp2Tables;

}  // namespace qroot::arith
