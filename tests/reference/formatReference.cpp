// The printed text of a Single from its exact decimal expansion.
#include "tests/reference/formatReference.h"

#include <gmpxx.h>

#include <array>
#include <vector>

namespace qroot::reference {

namespace {

// 5^0 .. 5^149, built once: a Single m * 2^-k has the exact decimal expansion
// m * 5^k * 10^-k.
class PowersOfFive {
 public:
  PowersOfFive() {
    for (unsigned k = 0; k < powers_.size(); ++k) mpz_ui_pow_ui(powers_[k].get_mpz_t(), 5, k);
  }
  const mpz_class& operator[](unsigned k) const { return powers_[k]; }

 private:
  std::array<mpz_class, 150> powers_;
};

// Per-thread scratch, so that a sweep does not allocate for every value.
struct Scratch {
  mpz_class integer;
  std::vector<char> digits = std::vector<char>(200);
  Scratch() { mpz_realloc2(integer.get_mpz_t(), 512); }
};

// The exact decimal digits of the magnitude, without leading zeros, and the
// power of ten of the first of them.
std::string exactDigits(std::uint32_t bits, int& firstPower) {
  static const PowersOfFive powersOfFive;
  thread_local Scratch scratch;
  const std::uint32_t biased = (bits >> 23) & 0xFFu, fraction = bits & 0x7FFFFFu;
  const std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000u;
  const int binaryExponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  int decimalPlaces = 0;
  if (binaryExponent >= 0) {
    scratch.integer = significand;
    scratch.integer <<= static_cast<mp_bitcnt_t>(binaryExponent);
  } else {
    decimalPlaces = -binaryExponent;
    scratch.integer = powersOfFive[static_cast<unsigned>(decimalPlaces)] * significand;
  }
  mpz_get_str(scratch.digits.data(), 10, scratch.integer.get_mpz_t());
  std::string digits(scratch.digits.data());
  firstPower = static_cast<int>(digits.size()) - 1 - decimalPlaces;
  return digits;
}

}  // namespace

std::string formatSingleReference(std::uint32_t bits) {
  const bool signBit = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFFu, fraction = bits & 0x7FFFFFu;
  if (biased == 0xFFu) {
    std::string text(signBit ? "-" : " ");
    return text.append(fraction == 0 ? "1.#INF" : bits == 0xFFC00000u ? "1.#IND" : "1.#NAN");
  }
  if (biased == 0 && fraction == 0) return " 0";

  int firstPower = 0;
  std::string digits = exactDigits(bits, firstPower);
  // Round half up on the digit string: the eighth digit alone decides.
  const bool roundUp = digits.size() > 7 && digits[7] >= '5';
  digits.resize(7, '0');
  if (roundUp) {
    int i = 6;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits = "1000000";
      ++firstPower;
    }
  }
  while (digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int e = firstPower - n + 1;  // the power of ten of the last digit

  // The text is appended piece by piece, sign position first.
  std::string text(signBit ? "-" : " ");
  if (e >= -7 && e + n <= 7) {
    const int p = e + n;  // digits before the point
    if (p >= n) {
      text.append(digits).append(static_cast<std::size_t>(p - n), '0');
    } else if (p > 0) {
      text.append(digits, 0, static_cast<std::size_t>(p))
          .append(1, '.')
          .append(digits, static_cast<std::size_t>(p));
    } else {
      text.append(1, '.').append(static_cast<std::size_t>(-p), '0').append(digits);
    }
  } else {
    text.append(1, digits[0]);
    if (n > 1) text.append(1, '.').append(digits, 1);
    const int x = e + n - 1;  // the power of ten of the first digit
    const int magnitude = x < 0 ? -x : x;
    text.append(1, 'E').append(1, x < 0 ? '-' : '+');
    text.append(1, static_cast<char>('0' + magnitude / 10))
        .append(1, static_cast<char>('0' + magnitude % 10));
  }
  return text;
}

}  // namespace qroot::reference
