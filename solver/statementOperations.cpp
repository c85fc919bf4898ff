// The statement operations on the running program. Each advances the Solver's
// position once, so that a fault's location names the point where it stopped.
#include "solver/statementOperations.h"

#include "arith/power.h"
#include "runtime/Program.h"

namespace qroot {

namespace {

void advance() { ++program().solverPosition; }

arith::ArithmeticUnit& unit() { return program().arithmetic; }

// Runs one operation of arith/operations.h and hands its flags to the unit.
template <typename Operation>
auto recorded(Operation operation) {
  advance();
  arith::ExceptionFlags flags = 0;
  auto result = operation(flags);
  unit().record(flags);
  return result;
}

}  // namespace

void clearScreen(std::int16_t mode) {
  advance();
  program().output.clearScreen(mode);
}

void inputBegin(Text prompt, const console::InputDescriptor& descriptor) {
  advance();
  program().inputStatement.inputBegin(prompt, descriptor);
}

void inputReadSingle(Single& variable) {
  advance();
  program().inputStatement.inputReadSingle(variable);
}

void inputEnd() {
  advance();
  program().inputStatement.inputEnd();
}

void printText(Text text, PrintSeparator separator) {
  advance();
  console::printText(program().output, text, separator);
}

void printSingle(Single value, PrintSeparator separator) {
  advance();
  console::printSingle(program().output, value, separator);
}

Extended load(Single value) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::loadSingle(value, f); });
}
Single store(Extended value) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::storeSingle(value, f); });
}
Extended operator+(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::add(a, b, f); });
}
Extended operator-(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::subtract(a, b, f); });
}
Extended operator*(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::multiply(a, b, f); });
}
Extended operator/(Extended a, Extended b) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::divide(a, b, f); });
}
// The change of sign is exact and raises nothing; it is no step of its own.
Extended operator-(Extended a) { return arith::negate(a); }

void checkPoint() {
  advance();
  unit().checkPoint();
}

Relation compare(Extended a, Extended b) {
  advance();
  arith::ExceptionFlags flags = 0;
  const Relation relation = arith::compare(a, b, flags);
  unit().raiseNow(flags);
  return relation;
}

Extended squareRoot(Extended a) {
  return recorded([&](arith::ExceptionFlags& f) { return arith::squareRoot(a, f); });
}

Extended power(Extended base, Extended exponent) {
  advance();
  // The steps' own flags stay inside: overflow, underflow and inexact are quiet
  // there, and the steps never cause an invalid operation or a division by zero.
  arith::ExceptionFlags flags = 0;
  const arith::PowerOutcome outcome = arith::powerCore(base, exponent, flags);
  const arith::ExceptionFlags faults = unit().settings().faults;
  switch (outcome.condition) {
    case arith::PowerCondition::DomainError:
      if ((faults & arith::flag::invalid) != 0) raiseError(ErrorCode::IllegalFunctionCall);
      break;
    case arith::PowerCondition::Singularity:
      if ((faults & arith::flag::overflow) != 0) raiseError(ErrorCode::IllegalFunctionCall);
      break;
    case arith::PowerCondition::Overflow:
      if ((faults & arith::flag::overflow) != 0) raiseError(ErrorCode::Overflow);
      break;
    case arith::PowerCondition::None:
    case arith::PowerCondition::Underflow: break;
  }
  return outcome.value;
}

void endProgram() { finishProgram(EndKind::NormalEnd); }

}  // namespace qroot
