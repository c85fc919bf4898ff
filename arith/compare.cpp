// FCOM: the exact order of two values; +0 equals -0. A NaN or an unsupported
// operand raises invalid and gives Unordered; a denormal operand raises denormal.
#include <limits>

#include "arith/operands.h"
#include "arith/operations.h"

namespace qroot::arith {
namespace {

// The order of |a| and |b| as the order of (exponent, significand) of their
// normalised forms; zero below every number, infinity above.
int compareMagnitudes(Extended a, Extended b) {
  const auto key = [](Extended x) -> Normalised {
    if (x.isZero()) return {std::numeric_limits<std::int32_t>::min(), 0};
    return normalise(x);
  };
  const Normalised x = key(a), y = key(b);
  if (x.exponent != y.exponent) return x.exponent < y.exponent ? -1 : 1;
  if (x.significand != y.significand) return x.significand < y.significand ? -1 : 1;
  return 0;
}

}  // namespace

Relation compare(Extended a, Extended b, ExceptionFlags& flags) {
  if (isNaNOrUnsupported(a) || isNaNOrUnsupported(b)) {
    flags |= flag::invalid;
    return Relation::Unordered;
  }
  if (a.isDenormal() || b.isDenormal()) flags |= flag::denormal;
  if (a.isZero() && b.isZero()) return Relation::Equal;
  if (a.sign() != b.sign()) return a.sign() ? Relation::Less : Relation::Greater;
  int order = compareMagnitudes(a, b);
  if (a.sign()) order = -order;
  return order < 0 ? Relation::Less : order > 0 ? Relation::Greater : Relation::Equal;
}

}  // namespace qroot::arith
