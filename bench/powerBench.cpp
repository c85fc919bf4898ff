// power(b, 2) in software beside the same steps on the x87 unit (FYL2X,
// FRNDINT, FSUB, F2XM1, FLD1/FADD, FDIV of 1 by r when f < 0, FSCALE), on the
// same random finite Singles; and y*log2(x), 2^x - 1 beside FYL2X, F2XM1.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "arith/operations.h"
#include "arith/power.h"

namespace {

using qroot::Extended;
using qroot::Single;

constexpr std::size_t operandCount = 4096;  // a power of two: the loops wrap with a mask

// Random finite non-zero Singles of both signs, loaded into Extended.
const std::vector<Extended>& randomBases() {
  static const std::vector<Extended> bases = [] {
    std::mt19937 rng(2);
    std::vector<Extended> v;
    while (v.size() < operandCount) {
      const Single s{static_cast<std::uint32_t>(rng())};
      if (!s.isFinite() || (s.bits & 0x7FFFFFFFu) == 0) continue;
      qroot::arith::ExceptionFlags flags = 0;
      v.push_back(qroot::arith::loadSingle(s, flags));
    }
    return v;
  }();
  return bases;
}

// Random operands of 2^x - 1 in the range the power operator uses, |f| <= 1/2.
const std::vector<Extended>& randomFractions() {
  static const std::vector<Extended> fractions = [] {
    std::mt19937_64 rng(3);
    std::vector<Extended> v;
    for (std::size_t i = 0; i < operandCount; ++i) {
      const bool negative = (rng() & 1) != 0;
      const auto exponent = static_cast<std::uint16_t>(0x3FFE - rng() % 8);
      v.push_back(Extended::fromParts(negative, exponent, rng() | Extended::integerBit));
    }
    return v;
  }();
  return fractions;
}

constexpr Extended two = Extended::fromParts(false, 0x4000, Extended::integerBit);

void softwarePowerSquare(benchmark::State& state) {
  const std::vector<Extended>& bases = randomBases();
  std::size_t i = 0;
  for (auto _ : state) {
    qroot::arith::ExceptionFlags flags = 0;
    benchmark::DoNotOptimize(qroot::arith::powerCore(bases[i], two, flags));
    i = (i + 1) & (operandCount - 1);
  }
}
BENCHMARK(softwarePowerSquare);

void softwareYLog2x(benchmark::State& state) {
  const std::vector<Extended>& bases = randomBases();
  std::size_t i = 0;
  for (auto _ : state) {
    qroot::arith::ExceptionFlags flags = 0;
    const Extended x{bases[i].significand, bases[i].biasedExponent()};  // |b|
    benchmark::DoNotOptimize(qroot::arith::yLog2x(two, x, flags));
    i = (i + 1) & (operandCount - 1);
  }
}
BENCHMARK(softwareYLog2x);

void softwareExp2m1(benchmark::State& state) {
  const std::vector<Extended>& fractions = randomFractions();
  std::size_t i = 0;
  for (auto _ : state) {
    qroot::arith::ExceptionFlags flags = 0;
    benchmark::DoNotOptimize(qroot::arith::exp2m1(fractions[i], flags));
    i = (i + 1) & (operandCount - 1);
  }
}
BENCHMARK(softwareExp2m1);

#if defined(__x86_64__) || defined(__i386__)

constexpr std::uint16_t maskedControlWord = 0x037F;

// The power operator's steps on the x87, for a finite base and exponent whose
// t stays inside the range (as b^2 for every finite Single b).
Extended hardwarePower(Extended base, Extended exponent) {
  Extended r{};
  std::uint16_t savedControl = 0;
  __asm__ volatile(
      "fnstcw %[saved]\n\t"
      "fldcw %[cw]\n\t"
      "fldt %[y]\n\t"  // y
      "fldt %[x]\n\t"  // |x| y
      "fabs\n\t"
      "fyl2x\n\t"               // t
      "fld %%st(0)\n\t"         // t t
      "frndint\n\t"             // n t
      "fxch\n\t"                // t n
      "fsub %%st(1), %%st\n\t"  // f n
      "fld %%st(0)\n\t"         // f f n
      "fabs\n\t"                // |f| f n
      "f2xm1\n\t"               // g f n
      "fld1\n\t"
      "faddp\n\t"  // r f n
      "fxch\n\t"   // f r n
      "ftst\n\t"
      "fnstsw %%ax\n\t"
      "fstp %%st(0)\n\t"         // r n
      "testw $0x0100, %%ax\n\t"  // C0: f below 0
      "jz 1f\n\t"
      "fld1\n\t"                // 1 r n
      "fdiv %%st(1), %%st\n\t"  // 1/r r n
      "fstp %%st(1)\n\t"        // 1/r n
      "1:\n\t"
      "fscale\n\t"  // r*2^n n
      "fstp %%st(1)\n\t"
      "fstpt %[r]\n\t"
      "fldcw %[saved]\n\t"
      : [r] "=m"(r), [saved] "+m"(savedControl)
      : [x] "m"(base), [y] "m"(exponent), [cw] "m"(maskedControlWord)
      : "ax", "cc", "st", "st(1)", "st(2)", "st(3)");
  return r;
}

void hardwarePowerSquare(benchmark::State& state) {
  const std::vector<Extended>& bases = randomBases();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hardwarePower(bases[i], two));
    i = (i + 1) & (operandCount - 1);
  }
}
BENCHMARK(hardwarePowerSquare);

void hardwareFyl2x(benchmark::State& state) {
  const std::vector<Extended>& bases = randomBases();
  std::size_t i = 0;
  for (auto _ : state) {
    Extended r{};
    const Extended x{bases[i].significand, bases[i].biasedExponent()};
    __asm__ volatile("fldt %[y]\n\tfldt %[x]\n\tfyl2x\n\tfstpt %[r]\n\t"
                     : [r] "=m"(r)
                     : [x] "m"(x), [y] "m"(two)
                     : "st", "st(1)");
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (operandCount - 1);
  }
}
BENCHMARK(hardwareFyl2x);

void hardwareF2xm1(benchmark::State& state) {
  const std::vector<Extended>& fractions = randomFractions();
  std::size_t i = 0;
  for (auto _ : state) {
    Extended r{};
    __asm__ volatile("fldt %[x]\n\tf2xm1\n\tfstpt %[r]\n\t" : [r] "=m"(r) : [x] "m"(fractions[i]) : "st");
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (operandCount - 1);
  }
}
BENCHMARK(hardwareF2xm1);

#endif

}  // namespace
