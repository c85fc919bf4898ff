// Start-up, the run of the Solver, and the normal, error and break ends, each
// one path into finishProgram, which ends the process.
#include "runtime/Program.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "base/MessageTable.h"
#include "base/raiseError.h"
#include "console/LineEditor.h"
#include "console/ScreenEntryDisplay.h"
#include "runtime/ErrorReport.h"

namespace qroot {

namespace {

// Sets up the console objects for the streams at hand, publishes them through this pointer, runs
// the Solver and turns its end into an exit code. The end steps read the pointer, so they may run
// only between its setting and its clearing in runProgram. An error or a break first writes its
// message, then joins the normal end in finishProgram, whose exception unwinds to the outer
// handler of runProgram.
Program* running = nullptr;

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

// The key wait after an error or a break, with the console on both sides.
void waitForAKey() {
  console::ConsoleOutput& output = running->output;
  console::TerminalSide& terminal = *running->terminal;
  output.writeSystemText("\r\n");
  output.writeSystemText(*messageText(message::hitAnyKey));
  terminal.show(terminal.screen());
  terminal.hideCursorNow();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the short pause before the wait
  terminal.discardTypedAhead();
  running->keys.nextKey();
  output.writeSystemText("\r\n");
}

[[noreturn]] void errorEnd(ErrorCode code) {
  // The report is written with the unit's settings as start-up made them.
  running->arithmetic.setUp(running->arithmetic.delivery());
  writeErrorReport(running->output, static_cast<MessageId>(message::errorGroup + static_cast<int>(code)),
                   locationOf(running->solverPosition));
  finishProgram(EndKind::ErrorEnd);
}

[[noreturn]] void breakEnd() {
  if (running->terminal != nullptr) running->terminal->discardTypedAhead();
  running->output.writeSystemText(*messageText(message::breakEnd));
  finishProgram(EndKind::BreakEnd);
}

}  // namespace

Program& program() { return *running; }

void setRunningProgram(Program* state) { running = state; }

void finishProgram(EndKind kind) {
  if ((kind == EndKind::ErrorEnd || kind == EndKind::BreakEnd) && bothSidesConsole()) waitForAKey();
  if (running->terminal != nullptr && kind != EndKind::StartupFailure) running->terminal->restore();
  running->exitProcess(0);
  std::abort();  // an exitProcess that came back
}

void runProgram(const ProgramSetup& setup) {
  console::ConsoleDevices& devices = setup.devices;
  console::TerminalSide* terminal = setup.terminal;
  std::optional<console::ConsoleOutput> output;
  if (setup.standardOutputIsConsole && terminal != nullptr) {
    output.emplace(devices, terminal->screen(), *terminal);
  } else {
    // The fit rule's line width is the display's, where there is one (the
    // terminal that the keyboard is on), else the standard 80.
    if (terminal != nullptr) {
      output.emplace(devices, console::OutputRouting::StreamMode, terminal->screen().columns());
      output->setEchoScreen(&terminal->screen());
    } else {
      output.emplace(devices, console::OutputRouting::StreamMode);
    }
  }
  console::RedirectedKeys redirectedKeys(devices);
  console::KeySource* keyboard = terminal != nullptr ? terminal->keyboard() : nullptr;
  console::KeySource& keys = keyboard != nullptr ? *keyboard : redirectedKeys;
  // The echo of an entry shows on the terminal, if there is one.
  console::NoEntryDisplay noDisplay;
  std::optional<console::ScreenEntryDisplay> screenDisplay;
  if (terminal != nullptr) screenDisplay.emplace(terminal->screen(), *terminal);
  console::EntryDisplay& display =
      screenDisplay ? static_cast<console::EntryDisplay&>(*screenDisplay) : noDisplay;
  console::InputStatement inputStatement(*output, keys, display);
  Program state{*output,
                keys,
                keyboard != nullptr ? InputRouting::KeyboardInput : InputRouting::RedirectedInput,
                terminal,
                inputStatement,
                setup.exitProcess};
  running = &state;

  const bool no87 = lookAtNo87(setup.environment, *output);
  state.arithmetic.setUp(arith::chooseFaultDelivery(no87));

  try {
    setup.solver();  // its last call, endProgram, ends the program
  } catch (const RaisedError& error) {
    errorEnd(error.code);
  } catch (const console::BreakKeyPressed&) {
    breakEnd();
  }
  finishProgram(EndKind::NormalEnd);
}

}  // namespace qroot
