// The number reader on any field text: the first byte picks the start place,
// the rest is the line. It either gives a value with its stop place inside the
// line, or raises Overflow or Type mismatch; nothing before the start place
// changes the outcome; and a plain integer of up to seven digits reads exactly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/scanNumber.h"
#include "runtime/raiseError.h"
#include "tests/fuzz/fuzzCheck.h"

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
    QROOT_FUZZ_CHECK(!outcome.raised && read == exact && outcome.stop == line.size(), "integer read as %08X",
                     static_cast<unsigned>(outcome.bits));
  }
  return 0;
}
