// The operations on Extended values for any bit patterns: the first byte picks
// the operation (modulo 16: 0 add, 1 subtract, 2 multiply, 3 divide, 4 square
// root, 7 compare, 8 and 9 the stores, 10 the loads, 11 the scale by a power of
// two, 12 yLog2x, 13 exp2m1, 14 the power operator's core, any other negate),
// then come the operands (ten bytes each, significand first, then sign and
// exponent; four and eight bytes for the loads, four for a scale count). Where
// this machine has an x87 unit, every result and its six flags must be the
// unit's, bit for bit. yLog2x and exp2m1, correctly rounded, are checked
// against the big-integer references on their finite domains (with the unit's
// flags), and against the unit elsewhere; the power operator's core against
// the reference chain of its steps.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arith/Extended.h"
#include "arith/Single.h"
#include "arith/operations.h"
#include "arith/power.h"
#include "tests/fuzz/fuzzCheck.h"
#include "tests/reference/transcendentalReference.h"
#include "tests/x87/x87.h"

namespace {

using namespace qroot;
using namespace qroot::arith;

class Operands {
 public:
  Operands(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool enough(std::size_t bytes) const { return place_ + bytes <= size_; }
  template <typename T>
  T take() {
    T value{};
    std::memcpy(&value, data_ + place_, sizeof value);
    place_ += sizeof value;
    return value;
  }
  Extended extended() {
    Extended value;
    value.significand = take<std::uint64_t>();
    value.signExponent = take<std::uint16_t>();
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t place_ = 0;
};

// Our flags beyond the unit's status word (such as the square root of a
// negative number's own flag) are not compared.
#define QROOT_SAME(ours, oursFlags, theirs, what)                                                \
  QROOT_FUZZ_CHECK((ours) == (theirs).value && ((oursFlags)&flag::statusWord) == (theirs).flags, \
                   "%s: flags %02X, unit's %02X", what, static_cast<unsigned>(oursFlags),        \
                   static_cast<unsigned>((theirs).flags))

// A finite non-zero value in a supported encoding: a normal, a denormal or a
// pseudo-denormal (not a zero, an infinity, a NaN or an unnormal).
bool finiteNonZero(Extended a) {
  if (a.biasedExponent() == Extended::maxExponent) return false;
  if (a.biasedExponent() == 0) return a.significand != 0;
  return (a.significand & Extended::integerBit) != 0;
}
bool pseudoDenormal(Extended a) {
  return a.biasedExponent() == 0 && (a.significand & Extended::integerBit) != 0;
}

[[maybe_unused]] Extended extendedInteger(std::int32_t n) {
  if (n == 0) return Extended{};
  std::uint64_t magnitude =
      n < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) : static_cast<std::uint64_t>(n);
  int exponent = 63;
  while ((magnitude & Extended::integerBit) == 0) {
    magnitude <<= 1;
    --exponent;
  }
  return Extended::fromParts(n < 0, static_cast<std::uint16_t>(Extended::exponentBias + exponent), magnitude);
}

// On finite operands the results are checked against the references, where
// the unit may differ by one unit in the last place, and the flags against the
// unit's; on the other operands both against the unit's.
void checkTranscendental(int operation, Extended a, Extended b) {
  ExceptionFlags flags = 0;
  if (operation == 0) {  // yLog2x(y = a, x = b)
    const Extended ours = yLog2x(a, b, flags);
    const bool finite = finiteNonZero(a) && finiteNonZero(b) && !b.sign();
    if (finite && !pseudoDenormal(a) && !pseudoDenormal(b)) {
      const reference::Rounded expected = reference::yLog2xReference(a, b);
      QROOT_FUZZ_CHECK(!expected.decided || ours == expected.value, "yLog2x not correctly rounded");
    }
#ifdef QROOT_HAVE_X87
    const x87::Result<Extended> theirs = x87::fyl2x(a, b);
    QROOT_FUZZ_CHECK((flags & flag::statusWord) == theirs.flags, "yLog2x: flags %02X, unit's %02X",
                     static_cast<unsigned>(flags), static_cast<unsigned>(theirs.flags));
    if (!finite) QROOT_SAME(ours, flags, theirs, "yLog2x");
#endif
    return;
  }
  const Extended ours = exp2m1(a, flags);
  const bool withinOne =
      a.biasedExponent() < Extended::exponentBias ||
      (a.biasedExponent() == Extended::exponentBias && a.significand == Extended::integerBit);
  const bool finite = finiteNonZero(a);
  if (finite && withinOne && !pseudoDenormal(a)) {
    const reference::Rounded expected = reference::exp2m1Reference(a);
    QROOT_FUZZ_CHECK(!expected.decided || ours == expected.value, "exp2m1 not correctly rounded");
  }
#ifdef QROOT_HAVE_X87
  if (withinOne || !finite) {  // beyond |x| = 1 the unit's result is undefined
    const x87::Result<Extended> theirs = x87::f2xm1(a);
    QROOT_FUZZ_CHECK((flags & flag::statusWord) == theirs.flags, "exp2m1: flags %02X, unit's %02X",
                     static_cast<unsigned>(flags), static_cast<unsigned>(theirs.flags));
    if (!finite) QROOT_SAME(ours, flags, theirs, "exp2m1");
  }
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Operands operands(data + 1, size - 1);
  const int operation = data[0] % 16;
  ExceptionFlags flags = 0;
  if (operation == 10) {  // loads
    if (!operands.enough(12)) return 0;
    const Single single{operands.take<std::uint32_t>()};
    const std::uint64_t binary64 = operands.take<std::uint64_t>();
    const Extended fromSingle = loadSingle(single, flags);
    ExceptionFlags flags64 = 0;
    const Extended fromBinary64 = loadBinary64(binary64, flags64);
#ifdef QROOT_HAVE_X87
    QROOT_SAME(fromSingle, flags, x87::fldSingle(single), "loadSingle");
    QROOT_SAME(fromBinary64, flags64, x87::fldBinary64(binary64), "loadBinary64");
#endif
    return 0;
  }
  if (!operands.enough(20)) return 0;
  const Extended a = operands.extended();
  const Extended b = operands.extended();
  switch (operation) {
#ifdef QROOT_HAVE_X87
    case 0: QROOT_SAME(add(a, b, flags), flags, x87::fadd(a, b), "add"); break;
    case 1: QROOT_SAME(subtract(a, b, flags), flags, x87::fsub(a, b), "subtract"); break;
    case 2: QROOT_SAME(multiply(a, b, flags), flags, x87::fmul(a, b), "multiply"); break;
    case 3: QROOT_SAME(divide(a, b, flags), flags, x87::fdiv(a, b), "divide"); break;
    case 4: QROOT_SAME(squareRoot(a, flags), flags, x87::fsqrt(a), "squareRoot"); break;
    case 7: QROOT_SAME(compare(a, b, flags), flags, x87::fcom(a, b), "compare"); break;
    case 8: {
      const Single ours = storeSingle(a, flags);
      const x87::Result<Single> theirs = x87::fstSingle(a);
      QROOT_FUZZ_CHECK(ours.bits == theirs.value.bits && (flags & flag::statusWord) == theirs.flags,
                       "storeSingle");
      break;
    }
    case 9: QROOT_SAME(storeBinary64(a, flags), flags, x87::fstBinary64(a), "storeBinary64"); break;
    case 11: {
      std::int32_t n = 0;
      std::memcpy(&n, &b.significand, sizeof n);
      n %= 70000;  // beyond the whole exponent range, either way
      QROOT_SAME(scaleByPowerOfTwo(a, n, flags), flags, x87::fscale(a, extendedInteger(n)),
                 "scaleByPowerOfTwo");
      break;
    }
#endif
    case 12: checkTranscendental(0, a, b); break;
    case 13: checkTranscendental(1, a, b); break;
    case 14: {
      const PowerOutcome outcome = powerCore(a, b, flags);
      // A negative base needs an integral exponent, which the reference does not check.
      const bool checkable = !a.sign() || outcome.condition == PowerCondition::None;
      if (finiteNonZero(a) && finiteNonZero(b) && a.biasedExponent() != 0 && b.biasedExponent() != 0 &&
          checkable) {
        const reference::PowerSteps expected = reference::powerReference(a, b);
        if (expected.decided && !expected.tooLarge) {
          QROOT_FUZZ_CHECK(outcome.value == expected.result, "power: the steps' result differs");
        }
      }
      break;
    }
    default: negate(a); break;
  }
  return 0;
}
