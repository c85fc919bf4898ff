// Standard input and output as the byte streams of the console, through the
// descriptors 0 and 1 with no buffering of our own.
#pragma once
#include "console/ConsoleDevices.h"

namespace qroot::platform {

class StandardStreams final : public console::ConsoleDevices {
 public:
  void writeStandardOutput(std::uint8_t byte) override;
  console::InputByte readStandardInput() override;
};

// Whether the descriptor is a terminal (the console).
bool isConsole(int descriptor);

// The device error code for an errno value of a failed read.
ErrorCode deviceErrorFor(int errorNumber);

// A write to a pipe whose reader has gone must fail with EPIPE, not kill us.
void ignoreBrokenPipes();

[[noreturn]] void exitProcess(int code);

}  // namespace qroot::platform
