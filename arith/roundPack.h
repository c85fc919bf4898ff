// The one exit through which every rounded Extended result leaves arith/.
#pragma once
#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"

namespace qroot::arith {

// Rounds the value  (-1)^sign * (significand + extra / 2^64) * 2^(exponent - 16383 - 63)
// to a 64-bit significand, to nearest, ties to even, and packs it.
// `significand` is normalised (bit 63 set) unless the whole value is zero;
// `extra` holds the bits below it: its bit 63 is the half-unit, any other set
// bit makes the value lie above that (a jammed sticky bit is enough).
// `exponent` may lie outside 1..0x7FFE: a result below the normal range is
// denormalised (gradual underflow: underflow is raised when the result is tiny
// and inexact), one beyond it becomes infinity with overflow and precision.
// Any inexact result raises precision.
Extended roundPack(bool sign, std::int32_t exponent, std::uint64_t significand, std::uint64_t extra,
                   ExceptionFlags& flags);

}  // namespace qroot::arith
