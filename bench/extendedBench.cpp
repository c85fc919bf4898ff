// The software Extended add, multiply, divide and square root beside the same
// x87 instructions, on the same arrays of random normal operands, in the same
// kinds of loop on both sides:
//   chain: x = x op b[i] over the array, so each operation waits for the one
//     before (latency). The x87 keeps x in a register for the whole loop; b[i]
//     is pushed by FLD m80, which depends on nothing before it, and the popping
//     form of the instruction leaves the result in the place of x.
//   streams: seven such chains side by side, x_j = x_j op b[i], whose
//     operations are independent of one another (throughput); the x87 keeps
//     the seven x_j in the registers beside b[i] (all that its stack holds, more
//     than its latency needs to keep its adder and multiplier busy), and b[i]
//     is loaded once for all seven.
// The square root is measured as x = sqrt(x + b[i]), since a chain needs an
// operand that changes; its own latency is that chain's less the add chain's.
// The x87 loop that only loads and drops b[i] shows what the loads and the loop
// cost (less than one add's latency). Each x87 benchmark checks that its final
// values are the software's, bit for bit, so both sides do the same work.
// A division chains through its dividend, x = x / b[i].
// The stores to a Single load each element from memory, store it, and write
// its Single to memory, on both sides.
// The arrays are long enough (16384 pairs) that the branch predictor cannot
// learn their signs and orders, as it learns a short array repeated.
// The counter "perOperation" is seconds per element and stream.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "arith/Single.h"
#include "arith/operations.h"
#include "tests/x87/x87.h"

namespace {

using qroot::Extended;
namespace arith = qroot::arith;

constexpr std::size_t operandCount = 16384;
constexpr std::size_t streamCount = 7;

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

void reportPerOperation(benchmark::State& state, std::size_t streams) {
  const auto operations = static_cast<std::int64_t>(operandCount * streams);
  state.SetItemsProcessed(state.iterations() * operations);
  state.counters["perOperation"] =
      benchmark::Counter(static_cast<double>(operations),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using Step = Extended (*)(Extended, Extended, arith::ExceptionFlags&);

Extended addThenSquareRoot(Extended x, Extended b, arith::ExceptionFlags& flags) {
  return arith::squareRoot(arith::add(x, b, flags), flags);
}

template <std::size_t streams>
using Values = std::array<Extended, streams>;

// x_j = a[j] at the start, then x_j = step(x_j, b[i]) for every i.
template <Step step, std::size_t streams>
Values<streams> runSoftware(const Operands& operands, arith::ExceptionFlags& flags) {
  // Each x_j is held as the two words that carry it, copied whole: so the
  // result goes from the registers it is returned in to those it is passed in
  // as it is. Kept as an Extended, or as its two fields, g++ updates it in
  // memory by halves, or merges the 16-bit field into a register, and the
  // chain carries that cost as well.
  std::array<std::array<std::uint64_t, 2>, streams> held;
  static_assert(sizeof(Extended) == sizeof(held[0]));
  for (std::size_t j = 0; j < streams; ++j) std::memcpy(held[j].data(), &operands.a[j], sizeof(Extended));
  for (std::size_t i = 0; i < operandCount; ++i) {
    const Extended b = operands.b[i];
    for (std::size_t j = 0; j < streams; ++j) {
      Extended x;
      std::memcpy(static_cast<void*>(&x), held[j].data(), sizeof x);
      const Extended result = step(x, b, flags);
      std::memcpy(held[j].data(), &result, sizeof result);
    }
  }
  Values<streams> x;
  for (std::size_t j = 0; j < streams; ++j)
    std::memcpy(static_cast<void*>(&x[j]), held[j].data(), sizeof(Extended));
  return x;
}

template <Step step, bool positive, std::size_t streams>
void software(benchmark::State& state) {
  const Operands& operands = randomOperands(positive);
  arith::ExceptionFlags flags = 0;
  for (auto _ : state) {
    const Values<streams> x = runSoftware<step, streams>(operands, flags);
    benchmark::DoNotOptimize(x);
  }
  benchmark::DoNotOptimize(flags);
  reportPerOperation(state, streams);
}

BENCHMARK(software<arith::add, false, 1>)->Name("Extended/addChain/software");
BENCHMARK(software<arith::multiply, false, 1>)->Name("Extended/multiplyChain/software");
BENCHMARK(software<arith::divide, false, 1>)->Name("Extended/divideChain/software");
BENCHMARK(software<addThenSquareRoot, true, 1>)->Name("Extended/addThenSquareRootChain/software");
BENCHMARK(software<arith::add, false, streamCount>)->Name("Extended/addStreams/software");
BENCHMARK(software<arith::multiply, false, streamCount>)->Name("Extended/multiplyStreams/software");
BENCHMARK(software<arith::divide, false, streamCount>)->Name("Extended/divideStreams/software");
BENCHMARK(software<addThenSquareRoot, true, streamCount>)->Name("Extended/addThenSquareRootStreams/software");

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
  reportPerOperation(state, 1);
}

BENCHMARK(softwareStore<arith::storeSingle>)->Name("Extended/storeSingle/software");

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
    reportPerOperation(state, 1);                                          \
  }

QROOT_X87_STORE(hardwareStoreSingle, "")
#undef QROOT_X87_STORE

// The x87 side of runSoftware, for up to seven streams: x_j = a[j] in
// ST(1 + j) while b[i] is in ST(0). `body` runs once for each b[i] and pops it
// again.
static_assert(streamCount == 7, "the x87 loop below holds seven streams");
#define QROOT_X87_LOOP(name, body)                                                              \
  Values<streamCount> name(const Operands& operands) {                                          \
    Values<streamCount> x;                                                                      \
    for (std::size_t j = 0; j < streamCount; ++j) x[j] = operands.a[j];                         \
    const Extended* next = operands.b.data();                                                   \
    std::uint64_t count = operandCount;                                                         \
    __asm__ volatile(                                                                           \
        "fldt 96(%[x])\n\tfldt 80(%[x])\n\tfldt 64(%[x])\n\tfldt 48(%[x])\n\t"                  \
        "fldt 32(%[x])\n\tfldt 16(%[x])\n\tfldt (%[x])\n\t"                                     \
        "1:\n\t"                                                                                \
        "fldt (%[next])\n\t" body                                                               \
        "\n\t"                                                                                  \
        "add $16, %[next]\n\t"                                                                  \
        "dec %[count]\n\t"                                                                      \
        "jnz 1b\n\t"                                                                            \
        "fstpt (%[x])\n\tfstpt 16(%[x])\n\tfstpt 32(%[x])\n\tfstpt 48(%[x])\n\t"                \
        "fstpt 64(%[x])\n\tfstpt 80(%[x])\n\tfstpt 96(%[x])"                                    \
        : [next] "+r"(next), [count] "+r"(count)                                                \
        : [x] "r"(x.data())                                                                     \
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc"); \
    return x;                                                                                   \
  }

// In AT&T syntax the popping and the register-destination forms of FDIV name
// the reverse operation: "fdivrp %st, %st(1)" is ST(1) = ST(1) / ST(0), pop.
QROOT_X87_LOOP(x87LoadOnly, "fstp %%st(0)")
QROOT_X87_LOOP(x87AddChain, "faddp %%st, %%st(1)")
QROOT_X87_LOOP(x87MultiplyChain, "fmulp %%st, %%st(1)")
QROOT_X87_LOOP(x87DivideChain, "fdivrp %%st, %%st(1)")
QROOT_X87_LOOP(x87AddThenSquareRootChain, "faddp %%st, %%st(1)\n\tfsqrt")
// The instruction on each x_j in turn, then b[i] popped.
#define QROOT_X87_STREAMS(instruction)                                          \
  instruction " %%st, %%st(1)\n\t" instruction " %%st, %%st(2)\n\t" instruction \
              " %%st, %%st(3)\n\t" instruction " %%st, %%st(4)\n\t" instruction \
              " %%st, %%st(5)\n\t" instruction " %%st, %%st(6)\n\t" instruction \
              " %%st, %%st(7)\n\tfstp %%st(0)"
QROOT_X87_LOOP(x87AddStreams, QROOT_X87_STREAMS("fadd"))
QROOT_X87_LOOP(x87MultiplyStreams, QROOT_X87_STREAMS("fmul"))
QROOT_X87_LOOP(x87DivideStreams, QROOT_X87_STREAMS("fdivr"))
// x_j + b in place, then each brought to ST(0) for its square root and put back.
#define QROOT_X87_ROOT_OF(j) "fxch %%st(" #j ")\n\tfsqrt\n\tfxch %%st(" #j ")\n\t"
QROOT_X87_LOOP(x87AddThenSquareRootStreams,
               "fadd %%st, %%st(1)\n\tfadd %%st, %%st(2)\n\tfadd %%st, %%st(3)\n\tfadd %%st, %%st(4)\n\t"
               "fadd %%st, %%st(5)\n\tfadd %%st, %%st(6)\n\tfadd %%st, %%st(7)\n\t" QROOT_X87_ROOT_OF(1)
                   QROOT_X87_ROOT_OF(2) QROOT_X87_ROOT_OF(3) QROOT_X87_ROOT_OF(4) QROOT_X87_ROOT_OF(5)
                       QROOT_X87_ROOT_OF(6) QROOT_X87_ROOT_OF(7) "fstp %%st(0)")
#undef QROOT_X87_ROOT_OF
#undef QROOT_X87_STREAMS
#undef QROOT_X87_LOOP

Extended keep(Extended x, Extended, arith::ExceptionFlags&) { return x; }

// Times `loop`, then checks its first `streams` values against the software's.
template <Values<streamCount> (*loop)(const Operands&), Step step, bool positive, std::size_t streams>
void x87(benchmark::State& state) {
  const Operands& operands = randomOperands(positive);
  Values<streamCount> x{};
  underMaskedControlWord([&] {
    for (auto _ : state) {
      x = loop(operands);
      benchmark::DoNotOptimize(x);
    }
  });
  reportPerOperation(state, streams);
  arith::ExceptionFlags flags = 0;
  const Values<streams> expected = runSoftware<step, streams>(operands, flags);
  for (std::size_t j = 0; j < streams; ++j) {
    if (!(x[j] == expected[j])) state.SkipWithError("the x87 results differ from the software's");
  }
}

BENCHMARK(x87<x87LoadOnly, keep, false, 1>)->Name("Extended/loadOnlyChain/x87");
BENCHMARK(x87<x87AddChain, arith::add, false, 1>)->Name("Extended/addChain/x87");
BENCHMARK(x87<x87MultiplyChain, arith::multiply, false, 1>)->Name("Extended/multiplyChain/x87");
BENCHMARK(x87<x87DivideChain, arith::divide, false, 1>)->Name("Extended/divideChain/x87");
BENCHMARK(x87<x87AddThenSquareRootChain, addThenSquareRoot, true, 1>)
    ->Name("Extended/addThenSquareRootChain/x87");
BENCHMARK(x87<x87AddStreams, arith::add, false, streamCount>)->Name("Extended/addStreams/x87");
BENCHMARK(x87<x87MultiplyStreams, arith::multiply, false, streamCount>)->Name("Extended/multiplyStreams/x87");
BENCHMARK(x87<x87DivideStreams, arith::divide, false, streamCount>)->Name("Extended/divideStreams/x87");
BENCHMARK(x87<x87AddThenSquareRootStreams, addThenSquareRoot, true, streamCount>)
    ->Name("Extended/addThenSquareRootStreams/x87");
BENCHMARK(hardwareStoreSingle)->Name("Extended/storeSingle/x87");

#endif

}  // namespace
