// The operations on Extended values, each carried out exactly as the x87 unit
// does under precision control 64 bits and rounding to nearest, ties to even:
// the exact result is rounded once, and the masked response of every exception
// is produced (a NaN for an invalid operation, an infinity for a division by
// zero or an overflow, a denormal or zero for an underflow). The flags that the
// operation raises are ORed into `flags`; whether a flag is a fault is decided
// by the arithmetic unit (ArithmeticUnit.h), never here.
#pragma once
#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/Single.h"

namespace qroot::arith {

// Loads (exact; a denormal source raises denormal, a signaling NaN is quieted
// with invalid).
Extended loadSingle(Single value, ExceptionFlags& flags);          // FLD m32
Extended loadBinary64(std::uint64_t bits, ExceptionFlags& flags);  // FLD m64

// Stores, rounding to the destination format.
Single storeSingle(Extended value, ExceptionFlags& flags);           // FST m32
std::uint64_t storeBinary64(Extended value, ExceptionFlags& flags);  // FST m64

Extended add(Extended a, Extended b, ExceptionFlags& flags);       // a + b
Extended subtract(Extended a, Extended b, ExceptionFlags& flags);  // a - b
Extended multiply(Extended a, Extended b, ExceptionFlags& flags);  // a * b
Extended divide(Extended a, Extended b, ExceptionFlags& flags);    // a / b
Extended negate(Extended a);                                       // FCHS: exact, no flags
Extended squareRoot(Extended a, ExceptionFlags& flags);            // FSQRT

enum class Relation { Less, Equal, Greater, Unordered };
// FCOM: exact; +0 equals -0; any NaN operand raises invalid and gives Unordered.
Relation compare(Extended a, Extended b, ExceptionFlags& flags);

// a * 2^n for an integer n, with the rounding and flags of FSCALE.
Extended scaleByPowerOfTwo(Extended a, std::int32_t n, ExceptionFlags& flags);

// FYL2X: y * log2(x), correctly rounded (the exact value rounded once).
Extended yLog2x(Extended y, Extended x, ExceptionFlags& flags);
// F2XM1: 2^x - 1 for |x| <= 1, correctly rounded.
Extended exp2m1(Extended x, ExceptionFlags& flags);

}  // namespace qroot::arith
