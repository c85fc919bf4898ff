// The location in the error report, as a property of the real binary: every
// point at which the Solver can stop has its own location under each fault
// delivery, the same on every run, and locations follow the Solver's order.
// With hardware delivery a fault takes effect at the check point that ends its
// statement; with software delivery (NO87) in the operation that caused it,
// which comes no later. The exact bytes of a few reports are kept as golden
// transcripts beside this.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arith/ArithmeticUnit.h"
#include "tests/program/runQroot.h"

namespace qroot::testing {
namespace {

// A run that stops at a fault: the path it takes (the statements common to
// all runs, or those of one root or of two roots), the statement it stops in
// (in the Solver's order) and the step of that statement that faults (0: the
// statement itself, as an input statement at the end of its input).
enum Path { common, oneRoot, twoRoots };
struct FaultCase {
  const char* what;
  const char* input;
  Path path;
  int statement;
  int step;
};

constexpr int divide = 1, store = 2;

// clang-format off
constexpr FaultCase faultCases[] = {
    {"the input of a runs out",          "",                                            common,    1, 0},
    {"the input of b runs out",          "1\r",                                         common,    2, 0},
    {"the input of c runs out",          "1\r1\r",                                      common,    3, 0},
    {"D overflows at its store",         "1\r1E20\r1\r",                                common,    4, store},
    {"the b^2 item of the D line",       "1\r2E19\r1E38\r",                             common,    5, store},
    {"x divides 0 by 0",                 "0\r0\r5\r",                                   oneRoot,   6, divide},
    {"x divides by zero",                "0\r1E-30\r1\r",                               oneRoot,   6, divide},
    {"x overflows at its store",         "1.401298E-45\r9.765625E-4\r1.7014118E38\r",   oneRoot,   6, store},
    {"the item 2a of the one-root line", "2E38\r0\r0\r",                                oneRoot,   7, store},
    {"x1 divides 0 by 0",                "0\r3\r1\r",                                   twoRoots,  8, divide},
    {"x1 divides by zero",               "0\r-3\r1\r",                                  twoRoots,  8, divide},
    {"x2 overflows at its store",        "1.401298E-45\r1E-5\r0\r",                     twoRoots,  9, store},
    {"the item 2a of the two-root line", "2E38\r1\r-1E-38\r",                           twoRoots, 10, store},
};
// clang-format on

struct Location {
  std::string segment;
  unsigned offset = 0;
};

// The report's location, SSSS:OOOO; the run's output must hold exactly one.
Location locationIn(const std::string& output) {
  const std::string marker = " in module QROOT    at address ";
  const std::size_t at = output.find(marker);
  EXPECT_NE(at, std::string::npos) << output;
  EXPECT_EQ(output.find(marker, at + 1), std::string::npos) << output;
  if (at == std::string::npos || output.size() < at + marker.size() + 11) return {};
  const std::string text = output.substr(at + marker.size(), 9);
  EXPECT_EQ(text[4], ':') << text;
  EXPECT_EQ(output.substr(at + marker.size() + 9, 2), "\r\n");
  return {text.substr(0, 4), static_cast<unsigned>(std::stoul(text.substr(5), nullptr, 16))};
}

// The location of each case's report, each case run twice with identical bytes.
std::vector<Location> locations(bool no87) {
  std::vector<Location> found;
  for (const FaultCase& c : faultCases) {
    RunOptions options;
    options.input = c.input;
    if (no87) options.environment.push_back("NO87=");
    const ProcessRun first = runQroot(options), second = runQroot(options);
    EXPECT_EQ(first.exitCode, 0) << c.what;
    EXPECT_EQ(first.output, second.output) << c.what << ": two runs differ";
    found.push_back(locationIn(first.output));
  }
  return found;
}

// Cases that stop at the same point share its location; distinct points have
// distinct locations, and along a path a later point has a later location.
void expectOnePlacePerPoint(const std::vector<Location>& found, bool byStep, const char* delivery) {
  struct Point {
    Path path;
    int statement, step;
    unsigned offset;
    const char* what;
  };
  std::vector<Point> points;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const FaultCase& c = faultCases[i];
    EXPECT_EQ(found[i].segment, found.front().segment) << delivery << ": " << c.what;
    const int step = byStep || c.step == 0 ? c.step : store;  // hardware: the statement's check point
    for (const Point& p : points) {
      if (p.statement == c.statement && p.step == step) {
        EXPECT_EQ(found[i].offset, p.offset)
            << delivery << ": " << c.what << " and " << p.what << ", one point";
      } else {
        EXPECT_NE(found[i].offset, p.offset) << delivery << ": " << c.what << " and " << p.what;
        if (p.path == common || p.path == c.path) {
          EXPECT_LT(p.offset, found[i].offset) << delivery << ": " << p.what << " comes before " << c.what;
        }
      }
    }
    points.push_back({c.path, c.statement, step, found[i].offset, c.what});
  }
}

TEST(FaultLocation, EachPointOfTheSolverHasItsOwnPlaceUnderEachDelivery) {
  const std::vector<Location> software = locations(true);
  expectOnePlacePerPoint(software, true, "software delivery");
  if (arith::chooseFaultDelivery(false) == arith::FaultDelivery::Software) {
    GTEST_LOG_(INFO) << "no x87 unit: without NO87 the software delivery is used as well";
    return;
  }
  const std::vector<Location> hardware = locations(false);
  expectOnePlacePerPoint(hardware, false, "hardware delivery");
  for (std::size_t i = 0; i < hardware.size(); ++i) {
    const FaultCase& c = faultCases[i];
    EXPECT_EQ(software[i].segment, hardware[i].segment) << c.what;
    if (c.step == 0) {
      EXPECT_EQ(software[i].offset, hardware[i].offset) << c.what << ": no arithmetic involved";
    } else {
      EXPECT_LT(software[i].offset, hardware[i].offset)
          << c.what << ": the operation comes before its check point";
    }
  }
}

}  // namespace
}  // namespace qroot::testing
