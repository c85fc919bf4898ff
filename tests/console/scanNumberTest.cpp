// scanNumber: which texts are numbers, the value each gives to the bit, its
// faults, and the place where it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/raiseError.h"
#include "console/scanNumber.h"
#include "tests/support/hexText.h"

namespace qroot::console {
namespace {

using namespace std::string_literals;

// The outcome of a scan as one comparable text: the Single's bits and the stop
// place, or the raised error code.
std::string value(std::uint32_t bits, std::size_t stop) {
  return arith::hexText(Single{bits}) + " stop " + std::to_string(stop);
}

std::string fault(ErrorCode code) { return "error " + std::to_string(static_cast<int>(code)); }

const std::string overflow = fault(ErrorCode::Overflow);
const std::string typeMismatch = fault(ErrorCode::TypeMismatch);

std::string scan(std::string_view line, std::size_t start = 0) {
  try {
    const ScanResult result = scanNumber(line, start);
    return value(result.value.bits, result.stop);
  } catch (const RaisedError& error) {
    return fault(error.code);
  }
}

struct Case {
  std::string field;
  std::string expected;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(scan(c.field), c.expected) << "field \"" << c.field << '"';
}

TEST(ScanNumber, DocumentedFields) {
  expectAll({
      {"0.1", value(0x3DCCCCCD, 3)},
      // The binary64 step gives exactly 1 + 2^-24; the tie then goes to even.
      {"1.0000000596046448", value(0x3F800000, 18)},
      {"16777217", value(0x4B800000, 8)},
      {"123456789012345678901", value(0x60D629D4, 21)},
      {"3.4028235E38", value(0x7F7FFFFF, 12)},
      {"3.4028236E38", overflow},
      {"1E39", overflow},
      {"1E400", overflow},
      {"1234567890123456789E32767", overflow},
      {"1E-45", value(0x00000001, 5)},
      {"7E-46", value(0x00000000, 5)},
      {"1E-400", value(0x00000000, 6)},
      {"1E-32767", value(0x00000000, 8)},
      {"-7E-46", value(0x80000000, 6)},
      {"-1E-400", value(0x80000000, 7)},
      {"1 2 3", value(0x42F60000, 5)},
      {"5 . 5", value(0x40B00000, 5)},
      {"1E", value(0x3F800000, 2)},
      {"1E-", value(0x3F800000, 3)},
      {"1E 5", value(0x47C35000, 4)},
      {"", value(0, 0)},
      {"-", value(0, 1)},
      {".", value(0, 1)},
      {"..", value(0, 2)},
      {"E5", value(0, 2)},
      {"1.5.3", value(0x3FC00000, 3)},
      {"5..", value(0x40A00000, 2)},
      {"1.5E+3.2", value(0x44BB8000, 6)},
      {"&HFFFF", value(0xBF800000, 6)},
      {"&H-1", value(0xBF800000, 4)},
      {"&HFFFFFFFF", value(0xBF800000, 10)},
      {"&H8000", value(0xC7000000, 6)},
      {"&H10000", value(0x47800000, 7)},
      {"&HFFFF&", value(0x477FFF00, 7)},
      {"&O17", value(0x41700000, 4)},
      {"&17", value(0x41700000, 3)},
      {"&H-1F", value(0xC1F80000, 5)},
      {"&H", value(0, 2)},
      {"&", value(0, 1)},
      {"&H 1F", value(0, 2)},
      {"12%", value(0x41400000, 3)},
      {"-32768%", value(0xC7000000, 7)},
      {"&HFFFF%", value(0xBF800000, 7)},
      {"&H-1%", value(0xBF800000, 5)},
      {"32768%", typeMismatch},
      {"1.5%", typeMismatch},
      {"12.%", typeMismatch},
      {"12E0%", typeMismatch},
      {"1D%", typeMismatch},
      {"&H10000%", typeMismatch},
      {"12&", value(0x41400000, 3)},
      {"-2147483648&", value(0xCF000000, 12)},
      {"2147483648&", typeMismatch},
      {"1.5&", typeMismatch},
      {"-&H1F", typeMismatch},
      {"12 %", value(0x41400000, 4)},
  });
}

// Leading zeros, before or after the point, are not significant digits, and
// the digits after the 18th still place the point.
TEST(ScanNumber, CutAtEighteenSignificantDigits) {
  expectAll({
      {"000000000000000000000123456789012345678901", value(0x60D629D4, 42)},
      {"0.000000000000000000000123456789012345678901E42", value(0x60D629D4, 47)},
      {"0000000000000000000000001.5", value(0x3FC00000, 27)},
      {"12345678901234567.8901", value(0x5A2F7151, 22)},
      {"12345678901234567890123456789E-10", value(0x5D891088, 33)},
      {"1000000000000000000000", value(0x6258D727, 22)},
      {"99999999999999999999", value(0x60AD78EC, 20)},  // cut, not rounded up to 10^20
      {"999999999999999999", value(0x5D5E0B6B, 18)},
      {"0.00000000000000000000", value(0, 22)},
      {"-000", value(0, 4)},  // no non-zero digit: +0, whatever the sign
      // The cut inside a run of digits after blanks, and on a run's edge.
      {"1234567890 12345678 901", value(0x60D629D4, 23)},
      {"12345678901234567 8 9 0 1", value(0x60D629D4, 25)},
      {"99999999999999999 99", value(0x5F0AC723, 20)},
      {"0.000 0001234567890 12345678 901E42", value(0x79BE371E, 35)},
  });
}

// The exponent digits are held at 32767, and the decimal exponent is limited
// after E10 and X have been summed; nothing wraps.
TEST(ScanNumber, ExponentHeldAndLimited) {
  const std::string manyDigits(250, '1');  // E10 = 232
  expectAll({
      {"1E32768", overflow},
      {"1E4294967297", overflow},
      {"1E99999999999999999999", overflow},
      {"1E-4294967296", value(0, 13)},
      {"-1E-99999999999999999999", value(0x80000000, 24)},
      {"1E-0", value(0x3F800000, 4)},
      {"1E+00000000000000000000000010", value(0x501502F9, 29)},
      {manyDigits + "E-239", value(0x50259186, 255)},  // 1.11...E10
      {"0." + std::string(249, '0') + "1E260", value(0x501502F9, 256)},
      {"0." + std::string(249, '0') + "1E-32767", value(0, 259)},
      {manyDigits + "E32767", overflow},
      // More than four places after the letter: leading zeros, blanks.
      {"1E00005", value(0x47C35000, 7)},
      {"1E+0005", value(0x47C35000, 7)},
      {"1E1 0", value(0x501502F9, 5)},
      {"1E 1 0", value(0x501502F9, 6)},
      {"1E- 0 5", value(0x3727C5AC, 7)},
      {"2.5E-0 0 0 1", value(0x3E800000, 12)},
  });
}

// The value of X at its hold shows only where the digits move the point by
// about as much: 32766 zeros after the point, or 32767 zeros before it.
TEST(ScanNumber, ExponentHeldAt32767) {
  const std::string small = "0." + std::string(32766, '0') + "1E";  // 10^-32767
  const std::string large = "1" + std::string(32767, '0') + "E-";   // 10^32767
  const std::size_t smallStop = small.size() + 5, largeStop = large.size() + 5;
  expectAll({
      {small + "32766", value(0x3DCCCCCD, smallStop)},
      {small + "32767", value(0x3F800000, smallStop)},
      {small + "32768", value(0x3F800000, smallStop)},
      {small + "3 27 68", value(0x3F800000, smallStop + 2)},
      {small + "99999999999999999999", value(0x3F800000, smallStop + 15)},
      {large + "32766", value(0x41200000, largeStop)},
      {large + "32768", value(0x3F800000, largeStop)},
      {large + "000000000000000000032767", value(0x3F800000, largeStop + 19)},
  });
}

// A product rounded to Extended after each factor, then binary64, then Single:
// fields where each step decides the last bit.
TEST(ScanNumber, RoundingSteps) {
  expectAll({
      // The exact product would round the other way; the Extended product of
      // the scaling lands across a binary64 rounding boundary.
      {"9.18830226002571853E-25", value(0x178E2E9E, 23)},
      {"4.61575299407088525E22", value(0x651C6346, 22)},
      {"9.23773530507732657E-38", value(0x01FB799E, 23)},
      // Above 2^-150 but rounded to exactly 2^-150 in binary64: a tie, to 0.
      {"7.00649232162408536E-46", value(0x00000000, 23)},
      {"7.0064923216240862E-46", value(0x00000001, 22)},
      {"-7.0064923216240862E-46", value(0x80000001, 23)},
      {"1.4012984643248170E-45", value(0x00000001, 22)},
      {"2.1019476964872256E-45", value(0x00000002, 22)},
      // Below the Single normal range.
      {"1.1754942E-38", value(0x007FFFFF, 13)},
      {"1.17549428E-38", value(0x007FFFFF, 14)},
      // Below 2^128 - 2^103 in binary64 fits; at it (after binary64 rounding) overflows.
      {"3.4028235677973362E38", value(0x7F7FFFFF, 21)},
      {"3.4028235677973364E38", value(0x7F7FFFFF, 21)},
      {"3.40282356779733661E38", overflow},
      {"-3.4028235677973366E38", overflow},
      // Denormal binary64 results, and the binary64 limit.
      {"4.9E-324", value(0, 8)},
      {"-2.5E-320", value(0x80000000, 9)},
      {"1E-330", value(0, 6)},
      {"1.7976931348623157E308", overflow},
      {"1.7976931348623159E308", overflow},
      {"1E309", overflow},
      {"-1E309", overflow},
      {"1E309!", overflow},
      {"1E309%", typeMismatch},
  });
}

// The one product and the scaling steps: integers below 2^24, read as they
// are; a power of two whose product carries into the next binade when rounded;
// and products a few units from a binary64 half-way point beside the middle
// between two Singles, whose steps' value lies across that point, so that the
// product alone would give the Single one unit away (the units after each
// field are W's low 11 bits less 0x400).
TEST(ScanNumber, OneProductOrTheSteps) {
  expectAll({
      {"16777215", value(0x4B7FFFFF, 8)},
      {"-1", value(0xBF800000, 2)},
      {"0.5", value(0x3F000000, 3)},
      {"-0.75", value(0xBF400000, 5)},
      {"0.125E3", value(0x42FA0000, 7)},
      {"445045516823776274E-30", value(0x2AFA89D2, 22)},  // -3
      {"113477451435528558E-24", value(0x33F3B0E4, 22)},  // -2
      {"436141992987788408E-51", value(0x0810EEDC, 22)},  // -1
      {"930574090371454573E4", value(0x63FC3B8D, 20)},    // 0
      {"641458567943564531E-35", value(0x22ECA80C, 22)},  // +1
  });
}

TEST(ScanNumber, RadixNumbers) {
  expectAll({
      {"&h1f", value(0x41F80000, 4)},
      {"&o777", value(0x43FF8000, 5)},
      {"&O78", value(0x40E00000, 3)},  // 8 is no octal digit
      {"&HFG", value(0x41700000, 3)},
      {"&O37777777777", value(0xBF800000, 13)},
      {"&H7FFFFFFF", value(0x4F000000, 10)},  // 2^31 - 1, rounded to Single
      {"&H80000000", value(0xCF000000, 10)},
      {"&H-FFFFFFFF", value(0x3F800000, 11)},  // two's complement 1, read as 16 bits
      {"&H-8000%", value(0xC7000000, 8)},
      {"&H7FFF%", value(0x46FFFE00, 7)},
      {"&HFFFFFFFF&", value(0xBF800000, 11)},
      {"&H+1F", value(0x41F80000, 5)},
      {"&H-0", value(0, 4)},
      {"&H%", value(0, 3)},  // read as 16 bits
      {"&H&", typeMismatch},
      {"&&", typeMismatch},
      {"&H1F!", value(0x41F80000, 5)},
      {"&H1F#", value(0x41F80000, 5)},
  });
}

// The digit that carries the value past 32 bits is consumed and ends the
// number, which is then no integer literal.
TEST(ScanNumber, RadixBeyond32Bits) {
  EXPECT_EQ(scanNumber("&H100000000", 0).stop, 11u);
  EXPECT_EQ(scanNumber("&H1234567890", 0).stop, 11u);
  EXPECT_EQ(scanNumber("&O400000000000", 0).stop, 13u);
  EXPECT_EQ(scanNumber("&H-100000000", 0).stop, 12u);
  expectAll({
      {"&HFFFFFFFF", value(0xBF800000, 10)},  // the last value that fits
      {"&H100000000%", typeMismatch},
      {"&H100000000&", typeMismatch},
      {"&O40000000000&", typeMismatch},
  });
}

TEST(ScanNumber, SuffixAfterBlanks) {
  expectAll({
      {"12 !", value(0x41400000, 4)},
      {"1 2 &", value(0x41400000, 5)},
      {"- 5 %", value(0xC0A00000, 5)},
      {"1E5 #", value(0x47C35000, 5)},
      {"1.5 !", value(0x3FC00000, 5)},
      {"-2147483648 &", value(0xCF000000, 13)},
      {"-2147483649&", typeMismatch},
      {"2147483647&", value(0x4F000000, 11)},
      {"32767 %", value(0x46FFFE00, 7)},
      {"-32769%", typeMismatch},
      {"%", typeMismatch},
      {"!", value(0, 1)},
      {"&H1F %", value(0x41F80000, 4)},  // a blank ends a radix number; the suffix is not reached
      {"12%!", value(0x41400000, 3)},    // one suffix only
  });
}

// Whatever does not belong to the number is left where it stands, for the
// caller to check as the field's terminator.
TEST(ScanNumber, StopPlaces) {
  expectAll({
      {"5,6", value(0x40A00000, 1)},
      {"5 ,6", value(0x40A00000, 2)},  // blanks after a decimal number are read
      {"5 \r\t\n", value(0x40A00000, 5)},
      {" \t\n5", value(0x40A00000, 4)},
      {"\r5", value(0x40A00000, 2)},
      {"\n\t &H1F", value(0x41F80000, 7)},
      // After a carriage return only a decimal number can follow, for which
      // the "&" is a type suffix without a digit before it.
      {"\r&H1F", typeMismatch},
      {" \r &H1F", typeMismatch},
      {"1.5x", value(0x3FC00000, 3)},
      {"1E+-5", value(0x3F800000, 3)},
      {"+-5", value(0, 1)},
      {"..5", value(0, 2)},
      {". . 5", value(0, 4)},  // the second point, taken with the blanks after it
      {".. E5", value(0, 5)},
      {"1e5", value(0x47C35000, 3)},
      {"1d-1", value(0x3DCCCCCD, 4)},
      {"12%,", value(0x41400000, 3)},
      {"&H1F,", value(0x41F80000, 4)},
      {"&H1F ", value(0x41F80000, 4)},
      {"5\xFF", value(0x40A00000, 1)},
      {"5\0"s, value(0x40A00000, 1)},
      {"abc", value(0, 0)},
  });
  EXPECT_EQ(scan("5,6", 2), value(0x40C00000, 3));
  EXPECT_EQ(scan("5,", 2), value(0, 2));
  EXPECT_EQ(scan("5", 7), value(0, 1));
}

// The line ends where its view ends, whatever bytes lie behind it.
TEST(ScanNumber, NeverReadsPastTheLine) {
  const std::string buffer = "12345E5%";
  for (std::size_t length = 0; length <= buffer.size(); ++length) {
    const std::string_view line(buffer.data(), length);
    const ScanResult result = [&] {
      try {
        return scanNumber(line, 0);
      } catch (const RaisedError&) {
        return ScanResult{Single{0xFFFFFFFF}, length};
      }
    }();
    EXPECT_LE(result.stop, length);
  }
  EXPECT_EQ(scan(std::string_view("12345", 2)), value(0x41400000, 2));
  EXPECT_EQ(scan(std::string_view("&H12", 2)), value(0, 2));
  EXPECT_EQ(scan(std::string_view("1E5", 2)), value(0x3F800000, 2));
}

// A blank after every character changes nothing in a decimal number but the
// stop place: the text is read the same way whether it holds blanks or not.
TEST(ScanNumber, BlanksInsideDecimalNumbersChangeNothing) {
  std::mt19937_64 random(3);
  const std::string alphabet = "0000123456789....++--eEdD!#%&x";
  for (int i = 0; i < 200000; ++i) {
    std::string plain(static_cast<std::size_t>(1 + random() % 24), '0');
    for (char& c : plain) c = alphabet[static_cast<std::size_t>(random() % alphabet.size())];
    if (plain[0] == '&') continue;  // a radix number, in which a blank ends the number
    std::string spaced;
    for (const char c : plain) spaced += std::string(1, c) + " \t\r\n"[random() % 4];
    std::string expected = scan(plain);
    if (expected.rfind("error", 0) != 0) {
      // The stop place moves to the doubled place, or just after a suffix.
      const std::size_t stop = scanNumber(plain, 0).stop;
      const bool suffix =
          stop > 0 && std::string_view("!#%&").find(plain[stop - 1]) != std::string_view::npos;
      expected = value(scanNumber(plain, 0).value.bits, suffix ? 2 * stop - 1 : 2 * stop);
    }
    ASSERT_EQ(scan(spaced), expected) << "field \"" << plain << '"';
  }
}

// Random bytes, weighted towards the characters of numbers: every scan stops
// inside the line or raises one of the two conversion faults.
TEST(ScanNumber, AnyBytes) {
  std::mt19937_64 random(20261224);
  const std::string alphabet = "0123456789.+-EeDdHhOo&%!# \t\r\nABCFabcf,";
  for (int i = 0; i < 100000; ++i) {
    std::string line(static_cast<std::size_t>(random() % 40), '\0');
    for (char& c : line) {
      c = random() % 4 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[static_cast<std::size_t>(random() % alphabet.size())];
    }
    const std::size_t start = static_cast<std::size_t>(random() % (line.size() + 2));
    // An exact-size copy, so that a sanitizer sees any read past its end.
    const std::unique_ptr<char[]> exact(new char[line.size()]);
    std::copy(line.begin(), line.end(), exact.get());
    try {
      const ScanResult result = scanNumber(std::string_view(exact.get(), line.size()), start);
      ASSERT_LE(result.stop, line.size()) << line;
      ASSERT_GE(result.stop, std::min(start, line.size())) << line;
    } catch (const RaisedError& error) {
      ASSERT_TRUE(error.code == ErrorCode::Overflow || error.code == ErrorCode::TypeMismatch) << line;
    }
  }
}

}  // namespace
}  // namespace qroot::console
