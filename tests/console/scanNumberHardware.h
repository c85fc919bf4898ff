// The number reader's steps carried out by the x87 unit, as a reference: the
// value M * 10^e of a decimal text, from its first 18 significant digits M and
// its decimal exponent e, scaled with the reader's factors (FMUL at 64-bit
// precision), then FST m64, FLD m64, FST m32. Available where the unit is.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>

#include "console/powersOfTen.h"
#include "tests/x87/x87.h"

#ifdef QROOT_HAVE_X87

namespace qroot::console {

// The Single's bits, or nothing when the value overflows (error 6).
inline std::optional<std::uint32_t> hardwareScan(std::uint64_t m, std::int64_t e, bool negative) {
  if (m == 0) return 0;
  e = std::clamp<std::int64_t>(e, -346, 314);
  const int shift = __builtin_clzll(m);
  Extended v = Extended::fromParts(false, static_cast<std::uint16_t>(16383 + 63 - shift), m << shift);
  const PowerOfTenSteps& steps = e < 0 ? powersOfTen.negative : powersOfTen.positive;
  const auto magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  if ((magnitude & 7u) != 0) v = x87::fmul(v, steps.units[(magnitude & 7u) - 1]).value;
  if (((magnitude >> 3) & 7u) != 0) v = x87::fmul(v, steps.eights[((magnitude >> 3) & 7u) - 1]).value;
  if ((magnitude >> 6) != 0) v = x87::fmul(v, steps.sixtyFours[(magnitude >> 6) - 1]).value;

  const Extended limit = Extended::fromParts(false, 0x43FE, 0xFFFFFFFFFFFFF800u);
  const arith::Relation relation = x87::fcom(v, limit).value;
  if (relation == arith::Relation::Greater || relation == arith::Relation::Equal) return std::nullopt;
  const std::uint64_t binary64 = x87::fstBinary64(v).value;
  const x87::Result<Single> single = x87::fstSingle(x87::fldBinary64(binary64).value);
  if ((single.flags & arith::flag::overflow) != 0) return std::nullopt;
  return single.value.bits | (negative ? 0x80000000u : 0u);
}

}  // namespace qroot::console

#endif
