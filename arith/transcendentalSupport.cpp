// Helpers shared by y*log2(x) and 2^x - 1.
#include "arith/transcendentalSupport.h"

namespace qroot::arith {

UInt128 fixedFraction(const Approximation& value, int fractionBits) {
  // The bits of int(words) from position -scale - fractionBits up.
  const std::int32_t from = -value.scale - fractionBits;
  // With scale -192 and 127 fraction bits, from is 65, so result bit 0 is bit 1 of words[1].
  UInt128 r{};
  for (int k = 0; k < 128; ++k) {
    const std::int32_t bit = from + k;
    // Positions outside the words read as zero; skipping them also keeps the index and shift below
    // valid.
    if (bit < 0 || bit >= static_cast<std::int32_t>(64 * value.words.size())) continue;
    const std::uint64_t b = (value.words[static_cast<std::size_t>(bit) / 64] >> (bit % 64)) & 1u;
    if (k < 64)
      r.lo |= b << k;
    else
      r.hi |= b << (k - 64);
  }
  return r;
}

UInt128 fixedFraction(const multiword::Multiword& value, int fractionBits) {
  Approximation a;
  a.words = value.words;
  // Three fraction words give scale -192; the sign and error fields keep their defaults, as the
  // conversion ignores them.
  a.scale = -64 * value.fractionWords();
  return fixedFraction(a, fractionBits);
}

}  // namespace qroot::arith
