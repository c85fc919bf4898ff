// The one-line error report.
#include "runtime/ErrorReport.h"

namespace qroot {

Location locationOf(std::uint16_t position) {
  // Points follow one another like code addresses.
  constexpr std::uint16_t firstOffset = 0x0024, bytesPerStep = 5;
  // Position 3 gives 0x0024 + 15 = 0x0033. The cast keeps 16 bits, so the offset wraps to 0 at
  // position 13100.
  return {solverSegment, static_cast<std::uint16_t>(firstOffset + bytesPerStep * position)};
}

namespace {

void writeHex4(console::ConsoleOutput& output, std::uint16_t value) {
  constexpr char digits[] = "0123456789ABCDEF";
  // The highest digit goes first and leading zeros are kept: 0x0C5E is written as "0C5E".
  for (int shift = 12; shift >= 0; shift -= 4)
    output.writeSystem(static_cast<std::uint8_t>(digits[(value >> shift) & 0xF]));
}

}  // namespace

void writeErrorReport(console::ConsoleOutput& output, MessageId error, Location location) {
  output.writeSystemText("\r\n");
  // value_or's argument is evaluated even when the error has its own text, so the table must hold
  // the unprintableError entry for every report.
  output.writeSystemText(messageText(error).value_or(*messageText(message::unprintableError)));
  if (error < message::startupFailures) {
    output.writeSystemText(*messageText(message::in));
    output.writeSystemText(*messageText(message::module));
    output.writeSystemText(moduleName);
    output.writeSystemText(*messageText(message::atAddress));
    writeHex4(output, location.segment);
    output.writeSystem(':');
    writeHex4(output, location.offset);
  }
  output.writeSystemText("\r\n");
}

}  // namespace qroot
