// Start-up, the run of the Solver, and the normal, error and break ends.
#include "runtime/Program.h"

#include <cstring>

#include "arith/ArithmeticUnit.h"
#include "runtime/ErrorReport.h"
#include "runtime/SolverPosition.h"
#include "runtime/raiseError.h"
#include "solver/solverMain.h"

namespace qroot {

namespace {

Program* running = nullptr;

// An end of the program: unwinds to runProgram, which returns the exit code.
struct ProgramEnded {
  int exitCode;
};

// The keys of a terminal as its line discipline delivers them, until the
// keyboard is read key by key: Enter arrives as a line feed.
class TerminalLineKeys final : public console::KeySource {
 public:
  explicit TerminalLineKeys(console::ConsoleDevices& devices) : bytes_(devices) {}
  console::Key nextKey() override {
    const console::Key key = bytes_.nextKey();
    if (key.action == console::KeyAction::LineFeed) return {console::KeyAction::Enter, 13};
    return key;
  }
  bool keyWaiting() override { return false; }
  bool isKeyboard() const override { return true; }

 private:
  console::RedirectedKeys bytes_;
};

// The NO87 variable: the first environment string that begins with "NO87=".
// Its text after the blanks that follow "=" is written with a line end.
bool lookAtNo87(const char* const* environment, console::ConsoleOutput& output) {
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "NO87=", 5) != 0) continue;
    const char* text = *entry + 5;
    while (*text == ' ') ++text;
    if (*text != '\0') {
      output.writeSystemText(text);
      output.writeSystemText("\r\n");
    }
    return true;
  }
  return false;
}

bool bothSidesConsole() {
  return running->output.routing() == console::OutputRouting::ScreenMode &&
         running->input == InputRouting::KeyboardInput;
}

}  // namespace

Program& program() { return *running; }

[[noreturn]] void finishProgram(EndKind kind) {
  if ((kind == EndKind::ErrorEnd || kind == EndKind::BreakEnd) && bothSidesConsole()) {
    console::ConsoleOutput& output = running->output;
    output.writeSystemText("\r\n");
    output.writeSystemText(*messageText(message::hitAnyKey));
    running->keys.nextKey();
    output.writeSystemText("\r\n");
  }
  throw ProgramEnded{0};
}

[[noreturn]] void endProgram() { finishProgram(EndKind::NormalEnd); }

int runProgram(console::ConsoleDevices& devices, bool standardOutputIsConsole, bool standardInputIsConsole,
               const char* const* environment) {
  console::ConsoleOutput output(devices, standardOutputIsConsole ? console::OutputRouting::ScreenMode
                                                                 : console::OutputRouting::StreamMode);
  console::RedirectedKeys redirectedKeys(devices);
  TerminalLineKeys terminalKeys(devices);
  console::KeySource& keys = standardInputIsConsole ? static_cast<console::KeySource&>(terminalKeys) : redirectedKeys;
  console::NoEntryDisplay display;
  console::InputStatement inputStatement(output, keys, display);
  Program state{output, keys,
                standardInputIsConsole ? InputRouting::KeyboardInput : InputRouting::RedirectedInput,
                inputStatement};
  running = &state;
  solverPosition = 0;

  const bool no87 = lookAtNo87(environment, output);
  arith::arithmeticUnit().setUp(arith::chooseFaultDelivery(no87));

  int exitCode = 0;
  try {
    try {
      solverMain();
    } catch (const RaisedError& error) {
      state.errorState = static_cast<MessageId>(message::errorGroup + static_cast<int>(error.code));
      arith::arithmeticUnit().setUp(arith::arithmeticUnit().delivery());
      writeErrorReport(output, state.errorState, locationOf(solverPosition));
      finishProgram(EndKind::ErrorEnd);
    } catch (const console::BreakKeyPressed&) {
      state.errorState = message::breakEnd;
      output.writeSystemText(*messageText(message::breakEnd));
      finishProgram(EndKind::BreakEnd);
    }
  } catch (const ProgramEnded& end) {
    exitCode = end.exitCode;
  }
  running = nullptr;
  return exitCode;
}

}  // namespace qroot
