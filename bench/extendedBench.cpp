// The software Extended add, multiply, divide, square root and the stores to a
// Single beside the same x87 instructions, on the same arrays of random normal
// operands, measured the same way on both sides in two kinds of loop:
//   throughput: each element loads its operands from memory, computes and
//     stores the result (80 bits, or the Single of a store) to memory; no
//     element depends on another.
//   chain: x = x op b[i] over the array, so each operation waits for the one
//     before (latency); the x87 keeps x in ST(0) for the whole loop (with an
//     FXCH and an FSTP ST(1) beside each instruction).
// The arrays are long enough (16384 pairs) that the branch predictor cannot
// learn their signs and orders, as it learns a short array repeated.
// The counter "perOperation" is seconds per element.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "arith/Single.h"
#include "arith/inlineOperations.h"
#include "arith/operations.h"
#include "tests/x87/x87.h"

namespace {

using qroot::Extended;
namespace arith = qroot::arith;

constexpr std::size_t operandCount = 16384;

// Random normal numbers with exponents within 2^+-20 of one, so that no result
// overflows or underflows; positive ones for the square root.
struct Operands {
  std::vector<Extended> a, b;
};

const Operands& randomOperands(bool positive) {
  static const auto make = [](bool onlyPositive) {
    Operands operands;
    std::mt19937_64 random(onlyPositive ? 2 : 1);
    for (std::size_t i = 0; i < operandCount; ++i) {
      for (std::vector<Extended>* side : {&operands.a, &operands.b}) {
        const std::uint64_t sign = onlyPositive ? 0 : random() & 0x8000u;
        const std::uint64_t exponent = 0x3FFF - 20 + random() % 41;
        side->push_back(
            Extended{random() | Extended::integerBit, static_cast<std::uint16_t>(sign | exponent)});
      }
    }
    return operands;
  };
  static const Operands mixed = make(false), positives = make(true);
  return positive ? positives : mixed;
}

void reportPerOperation(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operandCount));
  state.counters["perOperation"] =
      benchmark::Counter(static_cast<double>(operandCount),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <Extended (*operation)(Extended, Extended, arith::ExceptionFlags&)>
void softwareBinary(benchmark::State& state) {
  const Operands& operands = randomOperands(false);
  std::vector<Extended> results(operandCount);
  arith::ExceptionFlags flags = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < operandCount; ++i)
      results[i] = operation(operands.a[i], operands.b[i], flags);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(flags);
  reportPerOperation(state);
}

void softwareSquareRoot(benchmark::State& state) {
  const Operands& operands = randomOperands(true);
  std::vector<Extended> results(operandCount);
  arith::ExceptionFlags flags = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < operandCount; ++i) results[i] = arith::squareRoot(operands.a[i], flags);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(flags);
  reportPerOperation(state);
}

template <Extended (*operation)(Extended, Extended, arith::ExceptionFlags&)>
void softwareChain(benchmark::State& state) {
  const Operands& operands = randomOperands(false);
  arith::ExceptionFlags flags = 0;
  for (auto _ : state) {
    // x is carried as its two words: kept as an Extended, g++ updates it in
    // memory by halves and stalls every load of it that follows.
    std::uint64_t significand = operands.a[0].significand;
    std::uint16_t signExponent = operands.a[0].signExponent;
    for (std::size_t i = 0; i < operandCount; ++i) {
      const Extended x = operation(Extended{significand, signExponent}, operands.b[i], flags);
      significand = x.significand;
      signExponent = x.signExponent;
    }
    benchmark::DoNotOptimize(significand);
    benchmark::DoNotOptimize(signExponent);
  }
  benchmark::DoNotOptimize(flags);
  reportPerOperation(state);
}

// x = sqrt(x + a[i]): the square root's latency with that of an add.
void softwareAddThenSquareRootChain(benchmark::State& state) {
  const Operands& operands = randomOperands(true);
  arith::ExceptionFlags flags = 0;
  for (auto _ : state) {
    std::uint64_t significand = operands.b[0].significand;
    std::uint16_t signExponent = operands.b[0].signExponent;
    for (std::size_t i = 0; i < operandCount; ++i) {
      const Extended x =
          arith::squareRoot(arith::add(Extended{significand, signExponent}, operands.a[i], flags), flags);
      significand = x.significand;
      signExponent = x.signExponent;
    }
    benchmark::DoNotOptimize(significand);
    benchmark::DoNotOptimize(signExponent);
  }
  benchmark::DoNotOptimize(flags);
  reportPerOperation(state);
}

// The store to a Single (FST m32), and the store through binary64 that the
// number parser uses (FST m64, FLD m64, FST m32), in their inline forms.
template <qroot::Single (*store)(Extended, arith::ExceptionFlags&)>
void softwareStore(benchmark::State& state) {
  const Operands& operands = randomOperands(false);
  std::vector<qroot::Single> results(operandCount);
  arith::ExceptionFlags flags = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < operandCount; ++i) results[i] = store(operands.a[i], flags);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(flags);
  reportPerOperation(state);
}

BENCHMARK(softwareBinary<arith::add>)->Name("Extended/add/software");
BENCHMARK(softwareBinary<arith::multiply>)->Name("Extended/multiply/software");
BENCHMARK(softwareBinary<arith::divide>)->Name("Extended/divide/software");
BENCHMARK(softwareSquareRoot)->Name("Extended/squareRoot/software");
BENCHMARK(softwareChain<arith::add>)->Name("Extended/addChain/software");
BENCHMARK(softwareChain<arith::multiply>)->Name("Extended/multiplyChain/software");
BENCHMARK(softwareChain<arith::divide>)->Name("Extended/divideChain/software");
BENCHMARK(softwareAddThenSquareRootChain)->Name("Extended/addThenSquareRootChain/software");
BENCHMARK(softwareStore<arith::storeSingleInline>)->Name("Extended/storeSingle/software");
BENCHMARK(softwareStore<arith::storeSingleThroughBinary64Inline>)
    ->Name("Extended/storeSingleThroughBinary64/software");

#ifdef QROOT_HAVE_X87

// Runs `body` under the control word 0x037F and restores the caller's.
template <typename Body>
void underMaskedControlWord(Body body) {
  std::uint16_t saved = 0;
  const std::uint16_t masked = qroot::x87::maskedControlWord;
  __asm__ volatile("fnstcw %0\n\tfldcw %1" : "=m"(saved) : "m"(masked));
  body();
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(saved));
}

// ST(0) = a, ST(1) = b; the instruction leaves its result in ST(0).
#define QROOT_X87_LOOP(name, instruction)                                                            \
  void name(benchmark::State& state) {                                                               \
    const Operands& operands = randomOperands(false);                                                \
    std::vector<Extended> results(operandCount);                                                     \
    underMaskedControlWord([&] {                                                                     \
      for (auto _ : state) {                                                                         \
        for (std::size_t i = 0; i < operandCount; ++i) {                                             \
          __asm__ volatile("fldt %[b]\n\tfldt %[a]\n\t" instruction "\n\tfstpt %[r]\n\tfstp %%st(0)" \
                           : [r] "=m"(results[i])                                                    \
                           : [a] "m"(operands.a[i]), [b] "m"(operands.b[i])                          \
                           : "st", "st(1)");                                                         \
        }                                                                                            \
        benchmark::DoNotOptimize(results.data());                                                    \
        benchmark::ClobberMemory();                                                                  \
      }                                                                                              \
    });                                                                                              \
    reportPerOperation(state);                                                                       \
  }

QROOT_X87_LOOP(hardwareAdd, "fadd %%st(1), %%st")
QROOT_X87_LOOP(hardwareMultiply, "fmul %%st(1), %%st")
QROOT_X87_LOOP(hardwareDivide, "fdiv %%st(1), %%st")
#undef QROOT_X87_LOOP

void hardwareSquareRoot(benchmark::State& state) {
  const Operands& operands = randomOperands(true);
  std::vector<Extended> results(operandCount);
  underMaskedControlWord([&] {
    for (auto _ : state) {
      for (std::size_t i = 0; i < operandCount; ++i) {
        __asm__ volatile("fldt %[a]\n\tfsqrt\n\tfstpt %[r]"
                         : [r] "=m"(results[i])
                         : [a] "m"(operands.a[i])
                         : "st");
      }
      benchmark::DoNotOptimize(results.data());
      benchmark::ClobberMemory();
    }
  });
  reportPerOperation(state);
}

// a[i] loaded and stored to a Single, directly or through a binary64 in memory.
#define QROOT_X87_STORE(name, instructions)                                \
  void name(benchmark::State& state) {                                     \
    const Operands& operands = randomOperands(false);                      \
    std::vector<qroot::Single> results(operandCount);                      \
    underMaskedControlWord([&] {                                           \
      for (auto _ : state) {                                               \
        for (std::size_t i = 0; i < operandCount; ++i) {                   \
          std::uint64_t between = 0;                                       \
          __asm__ volatile("fldt %[a]\n\t" instructions "fstps %[r]"       \
                           : [r] "=m"(results[i]), [between] "+m"(between) \
                           : [a] "m"(operands.a[i])                        \
                           : "st");                                        \
        }                                                                  \
        benchmark::DoNotOptimize(results.data());                          \
        benchmark::ClobberMemory();                                        \
      }                                                                    \
    });                                                                    \
    reportPerOperation(state);                                             \
  }

QROOT_X87_STORE(hardwareStoreSingle, "")
QROOT_X87_STORE(hardwareStoreSingleThroughBinary64, "fstpl %[between]\n\tfldl %[between]\n\t")
#undef QROOT_X87_STORE

// x = x op b[i] in one assembly loop: load b[i], bring x back to ST(0),
// operate, and drop b[i] (FSTP ST(1) keeps the result in ST(0)).
#define QROOT_X87_CHAIN(name, positive, instruction)              \
  void name(benchmark::State& state) {                            \
    const Operands& operands = randomOperands(positive);          \
    underMaskedControlWord([&] {                                  \
      for (auto _ : state) {                                      \
        Extended x = operands.a[0];                               \
        const Extended* next = operands.b.data();                 \
        std::uint64_t count = operandCount;                       \
        __asm__ volatile(                                         \
            "fldt %[x]\n\t"                                       \
            "1:\n\t"                                              \
            "fldt (%[next])\n\t"                                  \
            "fxch %%st(1)\n\t" instruction                        \
            "\n\t"                                                \
            "fstp %%st(1)\n\t"                                    \
            "add $16, %[next]\n\t"                                \
            "dec %[count]\n\t"                                    \
            "jnz 1b\n\t"                                          \
            "fstpt %[x]"                                          \
            : [x] "+m"(x), [next] "+r"(next), [count] "+r"(count) \
            :                                                     \
            : "st", "st(1)", "memory", "cc");                     \
        benchmark::DoNotOptimize(x);                              \
      }                                                           \
    });                                                           \
    reportPerOperation(state);                                    \
  }

QROOT_X87_CHAIN(hardwareAddChain, false, "fadd %%st(1), %%st")
QROOT_X87_CHAIN(hardwareMultiplyChain, false, "fmul %%st(1), %%st")
QROOT_X87_CHAIN(hardwareDivideChain, false, "fdiv %%st(1), %%st")
QROOT_X87_CHAIN(hardwareAddThenSquareRootChain, true, "fadd %%st(1), %%st\n\tfsqrt")
#undef QROOT_X87_CHAIN

BENCHMARK(hardwareAdd)->Name("Extended/add/x87");
BENCHMARK(hardwareMultiply)->Name("Extended/multiply/x87");
BENCHMARK(hardwareDivide)->Name("Extended/divide/x87");
BENCHMARK(hardwareSquareRoot)->Name("Extended/squareRoot/x87");
BENCHMARK(hardwareAddChain)->Name("Extended/addChain/x87");
BENCHMARK(hardwareMultiplyChain)->Name("Extended/multiplyChain/x87");
BENCHMARK(hardwareDivideChain)->Name("Extended/divideChain/x87");
BENCHMARK(hardwareAddThenSquareRootChain)->Name("Extended/addThenSquareRootChain/x87");
BENCHMARK(hardwareStoreSingle)->Name("Extended/storeSingle/x87");
BENCHMARK(hardwareStoreSingleThroughBinary64)->Name("Extended/storeSingleThroughBinary64/x87");

#endif

}  // namespace
