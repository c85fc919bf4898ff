// The transcript cases: the real binary with both standard input and output
// redirected, its output bytes and exit code compared with the case.
//
// A case file holds cases separated by blank lines, one field a line:
//   case:    the case's name
//   env:     one NAME=value of the environment (repeatable; nothing else is passed)
//   input:   the bytes of standard input
//   output:  the bytes expected on standard output ("output+:" continues it)
//   exit:    the exit code expected (default 0)
//   software: for a case that ends in an arithmetic fault, the location that
//            the report names with software fault delivery, where the output
//            holds the hardware delivery's; the case then runs as it stands,
//            expecting the location of the delivery that the program chooses
//            on this machine, and once more with NO87 set
// Bytes are written with the escapes \r \n \t \\ \xHH, and \{N:text} for N
// copies of text. Lines beginning with # are comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "arith/ArithmeticUnit.h"
#include "tests/program/runQroot.h"

#ifndef QROOT_TRANSCRIPTS
#error "QROOT_TRANSCRIPTS names the folder of the case files"
#endif
// QROOT_MORE_TRANSCRIPTS, where defined, names a further folder of them.

namespace qroot::testing {
namespace {

struct TranscriptCase {
  std::string name;
  std::vector<std::string> environment;
  std::string input;
  std::string output;
  int exitCode = 0;
  std::string softwareLocation;
};

constexpr std::string_view atAddress = " at address ";

bool setsNo87(const TranscriptCase& c) {
  return std::any_of(c.environment.begin(), c.environment.end(),
                     [](const std::string& entry) { return entry.starts_with("NO87="); });
}

std::string unescape(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i == text.size()) throw std::runtime_error("a lone backslash ends: " + text);
    switch (text[i]) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case '\\': bytes += '\\'; break;
      case 'x':
        bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      case '{': {
        const std::size_t colon = text.find(':', i), close = text.find('}', i);
        const int count = std::stoi(text.substr(i + 1, colon - i - 1));
        const std::string piece = unescape(text.substr(colon + 1, close - colon - 1));
        for (int k = 0; k < count; ++k) bytes += piece;
        i = close;
        break;
      }
      default: throw std::runtime_error("unknown escape in: " + text);
    }
  }
  return bytes;
}

std::vector<TranscriptCase> loadCases() {
  std::vector<TranscriptCase> cases;
  std::vector<std::filesystem::path> files;
#ifdef QROOT_MORE_TRANSCRIPTS
  const char* const folders[] = {QROOT_TRANSCRIPTS, QROOT_MORE_TRANSCRIPTS};
#else
  const char* const folders[] = {QROOT_TRANSCRIPTS};
#endif
  for (const char* folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    TranscriptCase current;
    bool open = false;
    auto close = [&] {
      if (open) cases.push_back(current);
      if (open && !current.softwareLocation.empty()) {
        if (setsNo87(current) || current.output.rfind(atAddress) == std::string::npos)
          throw std::runtime_error("software: needs a fault report without NO87: " + current.name);
        TranscriptCase underNo87 = current;
        underNo87.name += " with NO87";
        underNo87.environment.emplace_back("NO87=");
        cases.push_back(underNo87);
      }
      current = TranscriptCase{};
      open = false;
    };
    while (std::getline(in, line)) {
      if (line.empty()) {
        close();
        continue;
      }
      if (line[0] == '#') continue;
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) throw std::runtime_error("no field in line: " + line);
      const std::string field = line.substr(0, colon);
      const std::string value =
          line.substr(colon + 1 < line.size() && line[colon + 1] == ' ' ? colon + 2 : colon + 1);
      open = true;
      if (field == "case")
        current.name = file.stem().string() + "_" + value;
      else if (field == "env")
        current.environment.push_back(unescape(value));
      else if (field == "input")
        current.input += unescape(value);
      else if (field == "output" || field == "output+")
        current.output += unescape(value);
      else if (field == "exit")
        current.exitCode = std::stoi(value);
      else if (field == "software")
        current.softwareLocation = value;
      else
        throw std::runtime_error("unknown field: " + field);
    }
    close();
  }
  return cases;
}

std::string visible(const std::string& bytes) {
  std::ostringstream out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\r')
      out << "\\r";
    else if (b == '\n')
      out << "\\n\n";
    else if (b < 32 || b >= 127 || b == '\\')
      out << "\\x" << std::hex << (b >> 4) << (b & 15) << std::dec;
    else
      out << c;
  }
  return out.str();
}

// The fault delivery of the program under test: as this build's program
// chooses it, software with NO87 or where there is no x87 unit, or software
// always where QROOT_SOFTWARE_DELIVERY says that the program runs on a machine
// without one (the WebAssembly build).
bool softwareDelivery([[maybe_unused]] const TranscriptCase& c) {
#ifdef QROOT_SOFTWARE_DELIVERY
  return true;
#else
  return arith::chooseFaultDelivery(setsNo87(c)) == arith::FaultDelivery::Software;
#endif
}

// The expected bytes under the fault delivery that the run uses.
std::string expectedOutput(const TranscriptCase& c) {
  if (c.softwareLocation.empty() || !softwareDelivery(c)) return c.output;
  std::string output = c.output;
  const std::size_t location = output.rfind(atAddress) + atAddress.size();
  return output.replace(location, c.softwareLocation.size(), c.softwareLocation);
}

void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name; }

class Transcript : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(Transcript, WritesExactlyTheExpectedBytes) {
  const TranscriptCase& c = GetParam();
  RunOptions options;
  options.input = c.input;
  options.environment = c.environment;
  const ProcessRun run = runQroot(options);
  EXPECT_EQ(visible(run.output), visible(expectedOutput(c)));
  EXPECT_EQ(run.exitCode, c.exitCode);
}

std::string caseName(const ::testing::TestParamInfo<TranscriptCase>& info) {
  std::string name;
  for (const char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, ::testing::ValuesIn(loadCases()), caseName);

}  // namespace
}  // namespace qroot::testing
