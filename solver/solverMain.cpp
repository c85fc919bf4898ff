// The Solver of a*x^2 + b*x + c = 0: asks for a, b and c, prints the
// discriminant's computation, then no root, the single root, or both roots.
#include "solver/solverMain.h"

#include "solver/statementOperations.h"

namespace qroot {

namespace {
// Reads the three coefficients, reduces the discriminant to a root count, and lets that count
// select one of three printing blocks before ending the program. Values are kept as Single bit
// patterns (0x3F800000 is 1.0), widened by load for arithmetic and narrowed by assigned, which
// also ends the statement with a check point.
constexpr Single zero{0x00000000}, one{0x3F800000}, two{0x40000000}, four{0x40800000};
// "Нет корней, т.к. D меньше нуля" in code page 866.
constexpr Text noRootsMessage =
    "\x8D\xA5\xE2 \xAA\xAE\xE0\xAD\xA5\xA9, \xE2.\xAA. D \xAC\xA5\xAD\xEC\xE8\xA5 \xAD\xE3\xAB\xEF";
}  // namespace

void solverMain() {
  Single a, b, c, D, rootCount, x, rootD, x1, x2;

  clearScreen();
  inputBegin("a = ", oneSingleNoQuestionMark);
  inputReadSingle(a);
  inputEnd();
  inputBegin("b = ", oneSingleNoQuestionMark);
  inputReadSingle(b);
  inputEnd();
  inputBegin("c = ", oneSingleNoQuestionMark);
  inputReadSingle(c);
  inputEnd();

  // D is rounded to Single here, and the comparisons below see the rounded value. For a = 1, b =
  // -5, c = 6 it is 25 - 24 = 1.
  D = assigned(power(load(b), load(two)) - load(four) * load(a) * load(c));
  // A NaN faults inside compare, so exactly one of these three tests holds and rootCount is set on
  // every path that continues.
  if (compare(load(D), load(zero)) == Relation::Greater) rootCount = assigned(load(two));
  if (compare(load(D), load(zero)) == Relation::Equal) rootCount = assigned(load(one));
  if (compare(load(D), load(zero)) == Relation::Less) rootCount = assigned(load(zero));

  printText("", LineEnd);
  printText("D = ", Semicolon);
  printSingle(assigned(power(load(b), load(two))), Semicolon);
  printText("  - 4 * ", Semicolon);
  printSingle(a, Semicolon);
  printText(" * ", Semicolon);
  printSingle(c, Semicolon);
  printText(" = ", Semicolon);
  printSingle(D, LineEnd);

  if (compare(load(rootCount), load(zero)) == Relation::Equal) {
    printText("", LineEnd);
    printText(noRootsMessage, LineEnd);
  }
  if (compare(load(rootCount), load(one)) == Relation::Equal) {
    x = assigned(-load(b) / (load(a) * load(two)));
    printText("", LineEnd);
    printText("x = ", Semicolon);
    printSingle(assigned(-load(b)), Semicolon);
    printText(" / ", Semicolon);
    printSingle(assigned(load(two) * load(a)), LineEnd);
    printText(" x = ", Semicolon);
    printSingle(x, LineEnd);
  }
  if (compare(load(rootCount), load(two)) == Relation::Equal) {
    rootD = assigned(squareRoot(load(D)));
    // The root is the stored Single, the same value that is printed. With 1, -5, 6 this gives (5 +
    // 1) / 2 = 3, and the next line gives 2.
    x1 = assigned((-load(b) + load(rootD)) / (load(a) * load(two)));
    x2 = assigned((-load(b) - load(rootD)) / (load(a) * load(two)));
    printText("x = (", Semicolon);
    printSingle(assigned(-load(b)), Semicolon);
    printText(" +- ", Semicolon);
    printSingle(rootD, Semicolon);
    printText(") / ", Semicolon);
    printSingle(assigned(load(two) * load(a)), LineEnd);
    printText("x1 = ", Semicolon);
    printSingle(x1, LineEnd);
    printText("x2 = ", Semicolon);
    printSingle(x2, LineEnd);
  }

  endProgram();
}

}  // namespace qroot
