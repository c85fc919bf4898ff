// The rounding test: both ends of the error interval must agree on every bit
// from the half-unit up; then either end, with a sticky bit, rounds correctly.
#include "arith/roundApproximation.h"

#include <array>
#include <vector>

#include "arith/primitives.h"
#include "arith/roundPack.h"

namespace qroot::arith {
namespace {

// Little-endian words with one spare word on top, on the stack for the fast
// paths' few words.
class Words {
 public:
  Words(const std::uint64_t* words, std::size_t count) : size_(count + 1) {
    if (size_ > local_.size()) {
      heap_.assign(size_, 0);
      data_ = heap_.data();
    } else {
      data_ = local_.data();
    }
    for (std::size_t i = 0; i < count; ++i) data_[i] = words[i];
    data_[count] = 0;
  }
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;

  std::size_t size() const { return size_; }
  std::uint64_t operator[](std::size_t i) const { return data_[i]; }
  std::uint64_t word(std::ptrdiff_t i) const {
    return i < 0 || static_cast<std::size_t>(i) >= size_ ? 0 : data_[static_cast<std::size_t>(i)];
  }

  // The 64 bits starting at bit position `from` (which may be negative).
  std::uint64_t bitsAt(int from) const {
    const int wordIndex = from >= 0 ? from / 64 : -((-from + 63) / 64);
    const int bit = from - 64 * wordIndex;
    const std::uint64_t low = word(wordIndex);
    if (bit == 0) return low;
    return (low >> bit) | (word(wordIndex + 1) << (64 - bit));
  }

  // Adds or subtracts e * 2^shift; false on a borrow out of the top.
  bool addShifted(std::uint64_t e, int shift, bool subtract) {
    std::size_t i = static_cast<std::size_t>(shift / 64);
    const int bit = shift % 64;
    std::uint64_t part[2] = {e << bit, bit != 0 ? e >> (64 - bit) : 0};
    std::uint64_t carry = 0;
    for (std::size_t k = 0; i < size_; ++i, ++k) {
      const std::uint64_t addend = k < 2 ? part[k] : 0;
      if (k >= 2 && carry == 0) return true;
      const std::uint64_t a = data_[i];
      if (!subtract) {
        const std::uint64_t s = a + addend;
        data_[i] = s + carry;
        carry = (s < a ? 1u : 0u) + (data_[i] < s ? 1u : 0u);
      } else {
        const std::uint64_t d = a - addend;
        data_[i] = d - carry;
        carry = (a < addend ? 1u : 0u) + (d < carry ? 1u : 0u);
      }
    }
    return carry == 0;
  }

 private:
  std::array<std::uint64_t, 8> local_;
  std::vector<std::uint64_t> heap_;
  std::uint64_t* data_;
  std::size_t size_;
};

// The number of bits up to the highest set bit of a, 0 for a = 0; and the same
// for the exclusive or of a and b.
int bitLength(const Words& a) {
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != 0) return static_cast<int>(64 * i) + 64 - countLeadingZeros64(a[i]);
  return 0;
}
int differenceLength(const Words& a, const Words& b) {
  for (std::size_t i = a.size(); i-- > 0;) {
    const std::uint64_t d = a[i] ^ b[i];
    if (d != 0) return static_cast<int>(64 * i) + 64 - countLeadingZeros64(d);
  }
  return 0;
}

}  // namespace

std::optional<Extended> roundApproximation(bool sign, const std::uint64_t* words, std::size_t count,
                                           std::int32_t scale, std::uint64_t errorUnits,
                                           std::int32_t errorShift, ExceptionFlags& flags) {
  // A negative errorShift is folded into the units, rounding the bound up.
  if (errorShift < 0) {
    errorUnits = errorShift <= -64 ? 1 : (errorUnits >> -errorShift) + 1;
    errorShift = 0;
  }
  if (errorShift >= static_cast<std::int32_t>(64 * count)) return std::nullopt;
  Words lo(words, count), hi(words, count);
  if (!lo.addShifted(errorUnits, errorShift, true)) return std::nullopt;
  hi.addShifted(errorUnits, errorShift, false);
  const int length = bitLength(lo);
  if (length == 0 || bitLength(hi) != length) return std::nullopt;
  // The leading bit is worth 2^e; the result's unit is 2^(e - 63), or the
  // denormal unit 2^-16445 below the normal range.
  const std::int32_t e = length - 1 + scale;
  constexpr std::int32_t minNormalExponent = 1 - Extended::exponentBias;
  const std::int32_t unitExponent = e >= minNormalExponent ? e - 63 : minNormalExponent - 63;
  const int halfUnitBit = unitExponent - 1 - scale;
  // Both ends must lie in the same half-unit interval: equal from that bit up.
  if (halfUnitBit < 0 || differenceLength(lo, hi) > halfUnitBit) return std::nullopt;
  const std::uint64_t significand = lo.bitsAt(length - 64);
  // The exact value is irrational: something always lies below the kept bits.
  const std::uint64_t extra = lo.bitsAt(length - 128) | 1u;
  return roundPack(sign, e + Extended::exponentBias, significand, extra, flags);
}

}  // namespace qroot::arith
