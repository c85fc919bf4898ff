// The printed text of a Single for any bit pattern (the first four bytes)
// against the exact decimal expansion of its value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/formatSingle.h"
#include "tests/fuzz/fuzzCheck.h"
#include "tests/reference/formatReference.h"
#include "tests/support/hexText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, sizeof bits);
  const std::string printed(qroot::console::formatSingle(qroot::Single{bits}).view());
  const std::string expected = qroot::reference::formatSingleReference(bits);
  QROOT_FUZZ_CHECK(printed == expected, "%s printed \"%s\", expected \"%s\"",
                   qroot::arith::hexText(qroot::Single{bits}).c_str(), printed.c_str(), expected.c_str());
  return 0;
}
