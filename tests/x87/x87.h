// The real x87 unit as a second opinion, for tests and benchmarks only.
// Each helper runs one instruction on the given operands and returns the result
// bits with the six exception flags (IE DE ZE OE UE PE) that it raised.
//
// Every helper saves the unit's environment, clears the flags (FNCLEX), loads
// `controlWord` (default 0x037F: all exceptions masked, precision 64 bits,
// round to nearest), runs its instruction, reads the status word, and restores
// the saved environment, so the x87 stack is left as it was found. Operands go
// in and out through 80-bit memory, which the unit loads and stores unchanged
// and without flags; only the instruction under test can raise any.
//
// With an unmasked exception in `controlWord` the flags are reported the same
// way (no trap is taken), but the result bits are whatever the instruction left.
//
// Available where QROOT_HAVE_X87 is defined (x86 and x86-64); tests elsewhere
// skip with GTEST_SKIP.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define QROOT_HAVE_X87 1

#include <cstdint>

#include "arith/ExceptionFlags.h"
#include "arith/Extended.h"
#include "arith/Single.h"
#include "arith/operations.h"

namespace qroot::x87 {

using arith::ExceptionFlags;

// All exceptions masked, precision control 64 bits, rounding to nearest.
inline constexpr std::uint16_t maskedControlWord = 0x037F;

template <typename T>
struct Result {
  T value;
  ExceptionFlags flags;
};

namespace detail {

// The 28-byte FNSTENV image of the protected-mode 32-bit format.
struct Environment {
  std::uint32_t words[7];
};

inline ExceptionFlags statusFlags(std::uint16_t statusWord) {
  return static_cast<ExceptionFlags>(statusWord & arith::flag::statusWord);
}

}  // namespace detail

// The opening and closing of every helper: save the environment, clear the
// flags, set the control word; then read the status word, clear it (so a
// pending unmasked exception never traps), store, and restore the environment.
#define QROOT_X87_BEGIN "fnstenv %[env]\n\tfnclex\n\tfldcw %[cw]\n\t"
#define QROOT_X87_FLAGS "fnstsw %[sw]\n\tfnclex\n\t"
#define QROOT_X87_END "fldenv %[env]\n\t"

// a op b for the arithmetic instructions of the form  ST(0) <- ST(0) op ST(1).
#define QROOT_X87_BINARY(name, instruction)                                                             \
  inline Result<Extended> name(Extended a, Extended b, std::uint16_t controlWord = maskedControlWord) { \
    Extended r{};                                                                                       \
    std::uint16_t sw = 0;                                                                               \
    detail::Environment env;                                                                            \
    __asm__ volatile(QROOT_X87_BEGIN "fldt %[b]\n\tfldt %[a]\n\t" instruction "\n\t" QROOT_X87_FLAGS    \
                                     "fstpt %[r]\n\t" QROOT_X87_END                                     \
                     : [r] "=m"(r), [sw] "=m"(sw), [env] "=m"(env)                                      \
                     : [a] "m"(a), [b] "m"(b), [cw] "m"(controlWord)                                    \
                     : "st", "st(1)");                                                                  \
    return {r, detail::statusFlags(sw)};                                                                \
  }

QROOT_X87_BINARY(fadd, "fadd %%st(1), %%st")
QROOT_X87_BINARY(fsub, "fsub %%st(1), %%st")  // a - b
QROOT_X87_BINARY(fmul, "fmul %%st(1), %%st")
QROOT_X87_BINARY(fdiv, "fdiv %%st(1), %%st")  // a / b
// FSCALE: a * 2^(exponent truncated towards zero).
QROOT_X87_BINARY(fscale, "fscale")
#undef QROOT_X87_BINARY

// FYL2X: y * log2(x).
inline Result<Extended> fyl2x(Extended y, Extended x, std::uint16_t controlWord = maskedControlWord) {
  Extended r{};
  std::uint16_t sw = 0;
  detail::Environment env;
  __asm__ volatile(QROOT_X87_BEGIN "fldt %[y]\n\tfldt %[x]\n\tfyl2x\n\t" QROOT_X87_FLAGS
                                   "fstpt %[r]\n\t" QROOT_X87_END
                   : [r] "=m"(r), [sw] "=m"(sw), [env] "=m"(env)
                   : [x] "m"(x), [y] "m"(y), [cw] "m"(controlWord)
                   : "st", "st(1)");
  return {r, detail::statusFlags(sw)};
}

#define QROOT_X87_UNARY(name, instruction)                                                  \
  inline Result<Extended> name(Extended a, std::uint16_t controlWord = maskedControlWord) { \
    Extended r{};                                                                           \
    std::uint16_t sw = 0;                                                                   \
    detail::Environment env;                                                                \
    __asm__ volatile(QROOT_X87_BEGIN "fldt %[a]\n\t" instruction "\n\t" QROOT_X87_FLAGS     \
                                     "fstpt %[r]\n\t" QROOT_X87_END                         \
                     : [r] "=m"(r), [sw] "=m"(sw), [env] "=m"(env)                          \
                     : [a] "m"(a), [cw] "m"(controlWord)                                    \
                     : "st");                                                               \
    return {r, detail::statusFlags(sw)};                                                    \
  }

QROOT_X87_UNARY(fsqrt, "fsqrt")
QROOT_X87_UNARY(f2xm1, "f2xm1")  // 2^a - 1, defined for |a| <= 1
#undef QROOT_X87_UNARY

// FLD m32: a Single loaded into the 80-bit format.
inline Result<Extended> fldSingle(Single value, std::uint16_t controlWord = maskedControlWord) {
  Extended r{};
  std::uint16_t sw = 0;
  detail::Environment env;
  __asm__ volatile(QROOT_X87_BEGIN "flds %[v]\n\t" QROOT_X87_FLAGS "fstpt %[r]\n\t" QROOT_X87_END
                   : [r] "=m"(r), [sw] "=m"(sw), [env] "=m"(env)
                   : [v] "m"(value.bits), [cw] "m"(controlWord)
                   : "st");
  return {r, detail::statusFlags(sw)};
}

// FLD m64: a binary64 (given as bits) loaded into the 80-bit format.
inline Result<Extended> fldBinary64(std::uint64_t bits, std::uint16_t controlWord = maskedControlWord) {
  Extended r{};
  std::uint16_t sw = 0;
  detail::Environment env;
  __asm__ volatile(QROOT_X87_BEGIN "fldl %[v]\n\t" QROOT_X87_FLAGS "fstpt %[r]\n\t" QROOT_X87_END
                   : [r] "=m"(r), [sw] "=m"(sw), [env] "=m"(env)
                   : [v] "m"(bits), [cw] "m"(controlWord)
                   : "st");
  return {r, detail::statusFlags(sw)};
}

// FST m32: rounded to a Single.
inline Result<Single> fstSingle(Extended a, std::uint16_t controlWord = maskedControlWord) {
  std::uint32_t r = 0;
  std::uint16_t sw = 0;
  detail::Environment env;
  __asm__ volatile(QROOT_X87_BEGIN "fldt %[a]\n\tfsts %[r]\n\t" QROOT_X87_FLAGS QROOT_X87_END
                   : [r] "+m"(r), [sw] "=m"(sw), [env] "=m"(env)
                   : [a] "m"(a), [cw] "m"(controlWord)
                   : "st");
  return {Single{r}, detail::statusFlags(sw)};
}

// FST m64: rounded to a binary64 (returned as bits).
inline Result<std::uint64_t> fstBinary64(Extended a, std::uint16_t controlWord = maskedControlWord) {
  std::uint64_t r = 0;
  std::uint16_t sw = 0;
  detail::Environment env;
  __asm__ volatile(QROOT_X87_BEGIN "fldt %[a]\n\tfstl %[r]\n\t" QROOT_X87_FLAGS QROOT_X87_END
                   : [r] "+m"(r), [sw] "=m"(sw), [env] "=m"(env)
                   : [a] "m"(a), [cw] "m"(controlWord)
                   : "st");
  return {r, detail::statusFlags(sw)};
}

// FCOM: the relation of a to b, from the condition codes C3, C2, C0.
inline Result<arith::Relation> fcom(Extended a, Extended b, std::uint16_t controlWord = maskedControlWord) {
  std::uint16_t sw = 0;
  detail::Environment env;
  __asm__ volatile(QROOT_X87_BEGIN "fldt %[b]\n\tfldt %[a]\n\tfcom %%st(1)\n\t" QROOT_X87_FLAGS QROOT_X87_END
                   : [sw] "=m"(sw), [env] "=m"(env)
                   : [a] "m"(a), [b] "m"(b), [cw] "m"(controlWord)
                   : "st", "st(1)");
  constexpr std::uint16_t c0 = 0x0100, c2 = 0x0400, c3 = 0x4000;
  arith::Relation relation = arith::Relation::Greater;
  switch (sw & (c0 | c2 | c3)) {
    case 0: relation = arith::Relation::Greater; break;
    case c0: relation = arith::Relation::Less; break;
    case c3: relation = arith::Relation::Equal; break;
    default: relation = arith::Relation::Unordered; break;
  }
  return {relation, detail::statusFlags(sw)};
}

#undef QROOT_X87_BEGIN
#undef QROOT_X87_FLAGS
#undef QROOT_X87_END

}  // namespace qroot::x87

#endif  // x86 or x86-64
