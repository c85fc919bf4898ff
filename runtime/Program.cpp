// Start-up, the run of the Solver, and the normal, error and break ends.
#include "runtime/Program.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "arith/ArithmeticUnit.h"
#include "base/raiseError.h"
#include "console/ScreenEntryDisplay.h"
#include "runtime/ErrorReport.h"
#include "runtime/SolverPosition.h"
#include "solver/solverMain.h"

namespace qroot {

namespace {

// Sets up the console objects for the streams at hand, publishes them through this pointer, runs
// the Solver and turns its end into an exit code. The end steps read the pointer, so they may run
// only between its setting and its clearing in runProgram. An error or a break first writes its
// message, then joins the normal end in finishProgram, whose exception unwinds to the outer
// handler of runProgram.
Program* running = nullptr;

// An end of the program: unwinds to runProgram, which returns the exit code.
struct ProgramEnded {
  int exitCode;
};

// The NO87 variable: the first environment string that begins with "NO87=".
// Its text after the blanks that follow "=" is written with a line end.
bool lookAtNo87(const char* const* environment, console::ConsoleOutput& output) {
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    // Five characters are compared, "=" included, so a longer name such as NO87X= does not match.
    if (std::strncmp(*entry, "NO87=", 5) != 0) continue;
    const char* text = *entry + 5;
    while (*text == ' ') ++text;
    if (*text != '\0') {
      output.writeSystemText(text);
      output.writeSystemText("\r\n");
    }
    // A blank value still counts as set; it merely writes nothing.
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
  console::TerminalSide* terminal = running->terminal;
  // The wait needs a screen to show the message and a keyboard to answer it. KeyboardInput also
  // implies a terminal, so the pointer is not null inside this branch.
  if ((kind == EndKind::ErrorEnd || kind == EndKind::BreakEnd) && bothSidesConsole()) {
    console::ConsoleOutput& output = running->output;
    output.writeSystemText("\r\n");
    output.writeSystemText(*messageText(message::hitAnyKey));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the short pause before the wait
    // Keys pressed before this point must not end the wait.
    terminal->discardTypedAhead();
    running->keys.nextKey();
    output.writeSystemText("\r\n");
  }
  // Restoring comes after the last message and key, which still use the terminal.
  if (terminal != nullptr && kind != EndKind::StartupFailure) terminal->restore();
  throw ProgramEnded{0};
}

[[noreturn]] void endProgram() { finishProgram(EndKind::NormalEnd); }

int runProgram(console::ConsoleDevices& devices, bool standardOutputIsConsole,
               console::TerminalSide* terminal, const char* const* environment) {
  std::optional<console::ConsoleOutput> output;
  if (standardOutputIsConsole && terminal != nullptr) {
    output.emplace(devices, terminal->screen(), *terminal);
  } else {
    output.emplace(devices, console::OutputRouting::StreamMode);
    if (terminal != nullptr) output->setEchoScreen(&terminal->screen());
  }
  console::RedirectedKeys redirectedKeys(devices);
  console::KeySource* keyboard = terminal != nullptr ? terminal->keyboard() : nullptr;
  // Without a terminal keyboard the keys come from the redirected devices, even when a terminal
  // exists for the output.
  console::KeySource& keys = keyboard != nullptr ? *keyboard : redirectedKeys;
  // The echo of an entry shows on the terminal, if there is one.
  console::NoEntryDisplay noDisplay;
  std::optional<console::ScreenEntryDisplay> screenDisplay;
  if (terminal != nullptr) screenDisplay.emplace(terminal->screen(), *terminal);
  console::EntryDisplay& display =
      screenDisplay ? static_cast<console::EntryDisplay&>(*screenDisplay) : noDisplay;
  console::InputStatement inputStatement(*output, keys, display);
  Program state{*output, keys,
                keyboard != nullptr ? InputRouting::KeyboardInput : InputRouting::RedirectedInput, terminal,
                inputStatement};
  running = &state;
  solverPosition = 0;

  const bool no87 = lookAtNo87(environment, *output);
  arith::arithmeticUnit().setUp(arith::chooseFaultDelivery(no87));

  int exitCode = 0;
  // Two levels are needed: finishProgram throws from inside the inner handlers, and a handler does
  // not catch what a sibling handler of the same try throws. The normal end passes the inner
  // handlers unmatched.
  try {
    try {
      solverMain();
    } catch (const RaisedError& error) {
      state.errorState = static_cast<MessageId>(message::errorGroup + static_cast<int>(error.code));
      arith::arithmeticUnit().setUp(arith::arithmeticUnit().delivery());
      writeErrorReport(*output, state.errorState, locationOf(solverPosition));
      finishProgram(EndKind::ErrorEnd);
    } catch (const console::BreakKeyPressed&) {
      if (terminal != nullptr) terminal->discardTypedAhead();
      state.errorState = message::breakEnd;
      output->writeSystemText(*messageText(message::breakEnd));
      finishProgram(EndKind::BreakEnd);
    }
  } catch (const ProgramEnded& end) {
    exitCode = end.exitCode;
  }
  // The pointer refers to a local object, so it must not outlive this call.
  running = nullptr;
  return exitCode;
}

}  // namespace qroot
