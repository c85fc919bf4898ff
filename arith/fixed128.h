// Unsigned 128-bit fixed point for the fast paths of y*log2(x) and 2^x - 1:
// a UInt128 read as a fraction with a scale the caller keeps, and products that
// keep the upper half (truncated: low by less than one unit of the result).
#pragma once
#include <cstdint>

#include "arith/primitives.h"
#include "base/contract.h"

namespace qroot::arith {

// floor(a * b / 2^64).
constexpr std::uint64_t multiplyHigh64(std::uint64_t a, std::uint64_t b) { return multiply64To128(a, b).hi; }

// floor(a * b / 2^128).
constexpr UInt128 multiplyHigh128(UInt128 a, UInt128 b) {
  const UInt128 hh = multiply64To128(a.hi, b.hi);
  const UInt128 hl = multiply64To128(a.hi, b.lo);
  const UInt128 lh = multiply64To128(a.lo, b.hi);
  const std::uint64_t ll = multiply64To128(a.lo, b.lo).hi;
  // middle = hl + lh + ll, as a 129-bit sum; its upper 65 bits join hh.
  const UInt128 m1 = add128(hl, UInt128{0, ll});
  const UInt128 middle = add128(m1, lh);
  const std::uint64_t carry = lessThan128(middle, m1) ? 1u : 0u;
  return add128(hh, UInt128{carry, middle.hi});
}

// floor(a * b / 2^128) without the product of the low words: low by less than
// two units of the result, for one multiplication fewer.
constexpr UInt128 multiplyHigh128Truncated(UInt128 a, UInt128 b) {
  const UInt128 hl = multiply64To128(a.hi, b.lo);
  const UInt128 middle = add128(hl, multiply64To128(a.lo, b.hi));
  const std::uint64_t carry = lessThan128(middle, hl) ? 1u : 0u;
  return add128(multiply64To128(a.hi, b.hi), UInt128{carry, middle.hi});
}

// floor(a * b / 2^64) for a 64-bit b, as 128 bits (a * b < 2^192 must fit).
constexpr UInt128 multiply128By64High(UInt128 a, std::uint64_t b) {
  const UInt128 h = multiply64To128(a.hi, b);
  const std::uint64_t l = multiply64To128(a.lo, b).hi;
  const UInt128 r = add128(h, UInt128{0, l});
  QROOT_ASSERT(!lessThan128(r, h));  // no carry out of 2^128
  return r;
}

}  // namespace qroot::arith
