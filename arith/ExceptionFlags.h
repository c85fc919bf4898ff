// The exception flags that arithmetic operations record, with the bit values of
// the x87 status word, plus one qualifier of the invalid flag of our own.
#pragma once
#include <cstdint>

namespace qroot::arith {

using ExceptionFlags = std::uint8_t;

namespace flag {
inline constexpr ExceptionFlags invalid = 0x01;
inline constexpr ExceptionFlags denormal = 0x02;
inline constexpr ExceptionFlags zeroDivide = 0x04;
inline constexpr ExceptionFlags overflow = 0x08;
inline constexpr ExceptionFlags underflow = 0x10;
inline constexpr ExceptionFlags precision = 0x20;
// The six flags of the status word.
inline constexpr ExceptionFlags statusWord = 0x3F;
// Set together with invalid when the invalid operation was the square root of a
// number below zero; the unit reports that fault with its own error code.
inline constexpr ExceptionFlags negativeSquareRoot = 0x80;
}  // namespace flag

}  // namespace qroot::arith
