// The number reader on any field text: the first byte picks the start place,
// the rest is the line. It either gives a value with its stop place inside the
// line, or raises Overflow or Type mismatch; nothing before the start place
// changes the outcome; a plain integer of up to seven digits reads exactly; and
// a plain decimal text ([sign] digits [. digits] [E|D [sign] digits], nothing
// else) reads as the x87 unit's steps give it, where there is the unit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/raiseError.h"
#include "console/scanNumber.h"
#include "tests/console/scanNumberHardware.h"
#include "tests/fuzz/fuzzCheck.h"
#include "tests/support/hexText.h"

namespace {

using qroot::ErrorCode;
using qroot::RaisedError;
using qroot::console::scanNumber;

struct Outcome {
  bool raised = false;
  ErrorCode code{};
  std::uint32_t bits = 0;
  std::size_t stop = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome scan(std::string_view line, std::size_t start) {
  Outcome outcome;
  try {
    const qroot::console::ScanResult result = scanNumber(line, start);
    outcome.bits = result.value.bits;
    outcome.stop = result.stop;
  } catch (const RaisedError& error) {
    outcome.raised = true;
    outcome.code = error.code;
  }
  return outcome;
}

// The value of "[blanks][-]digits" with one to seven digits and nothing after,
// as the Single it is exactly; false for any other text.
bool plainInteger(std::string_view text, float& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t first = i;
  std::uint32_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (i == first || i - first > 7) return false;
  value = negative ? -static_cast<float>(magnitude) : static_cast<float>(magnitude);
  return true;
}

// A plain decimal text as its first 18 significant digits M (padded with
// zeros) and its decimal exponent e, with the exponent's magnitude held at
// 32767; nothing for any other text.
struct Decimal {
  std::uint64_t m = 0;
  std::int64_t e = 0;
  bool negative = false;
};

std::optional<Decimal> plainDecimal(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  std::string digits;
  std::optional<std::size_t> point;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits += text[i];
    } else if (text[i] == '.' && !point) {
      point = digits.size();
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t x = 0;
  if (i < text.size()) {
    if (std::string_view("EeDd").find(text[i]) == std::string_view::npos) return std::nullopt;
    ++i;
    const bool negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 5; ++i)
      x = x * 10 + (text[i] - '0');
    if (i == first || i != text.size()) return std::nullopt;  // at most five exponent digits
    if (negativeExponent) x = -x;
  }
  const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
  for (std::size_t k = 0; k < 18; ++k)
    d.m = d.m * 10 + static_cast<std::uint64_t>(lead + k < digits.size() ? digits[lead + k] - '0' : 0);
  const auto significant = static_cast<std::int64_t>(digits.size() - lead);
  const auto pointShift =
      static_cast<std::int64_t>(point.value_or(digits.size())) - static_cast<std::int64_t>(digits.size());
  d.e = significant - 18 + pointShift + std::clamp<std::int64_t>(x, -32767, 32767);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 256) return 0;  // an entered line holds at most 255 characters
  const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t start = data[0] <= line.size() ? data[0] : line.size();

  const Outcome outcome = scan(line, start);
  if (outcome.raised) {
    QROOT_FUZZ_CHECK(outcome.code == ErrorCode::Overflow || outcome.code == ErrorCode::TypeMismatch,
                     "raised %d", static_cast<int>(outcome.code));
  } else {
    QROOT_FUZZ_CHECK(outcome.stop >= start && outcome.stop <= line.size(), "stop %zu, start %zu, size %zu",
                     outcome.stop, start, line.size());
  }

  // The same field alone in its line.
  Outcome alone = scan(std::string_view(line).substr(start), 0);
  if (!alone.raised) alone.stop += start;
  QROOT_FUZZ_CHECK(alone == outcome, "the text before the start place changed the outcome");

  float exact = 0;
  if (plainInteger(std::string_view(line).substr(start), exact)) {
    float read = 0;
    static_assert(sizeof read == sizeof outcome.bits);
    std::memcpy(&read, &outcome.bits, sizeof read);
    QROOT_FUZZ_CHECK(!outcome.raised && read == exact && outcome.stop == line.size(), "integer read as %s",
                     qroot::arith::hexText(qroot::Single{outcome.bits}).c_str());
  }

#ifdef QROOT_HAVE_X87
  if (const std::optional<Decimal> d = plainDecimal(std::string_view(line).substr(start))) {
    const std::optional<std::uint32_t> expected = qroot::console::hardwareScan(d->m, d->e, d->negative);
    if (expected) {
      QROOT_FUZZ_CHECK(!outcome.raised && outcome.bits == *expected && outcome.stop == line.size(),
                       "read as %s, the unit's steps give %s",
                       qroot::arith::hexText(qroot::Single{outcome.bits}).c_str(),
                       qroot::arith::hexText(qroot::Single{*expected}).c_str());
    } else {
      QROOT_FUZZ_CHECK(outcome.raised && outcome.code == ErrorCode::Overflow, "no overflow");
    }
  }
#endif
  return 0;
}
