// The fixed message texts of the system and their lookup by MessageId: the
// error report and the input statement's retry both read them.
#pragma once
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace qroot {

// High byte: the group; low byte: the number within the group.
using MessageId = std::uint16_t;

namespace message {
inline constexpr MessageId errorGroup = 0x1000;  // + ErrorCode
inline constexpr MessageId unprintableError = 0x10FF;
inline constexpr MessageId redoFromStart = 0x8000;
inline constexpr MessageId hitAnyKey = 0x8007;
inline constexpr MessageId in = 0x8008;
inline constexpr MessageId module = 0x800B;
inline constexpr MessageId atAddress = 0x800C;
inline constexpr MessageId breakEnd = 0x800D;
inline constexpr MessageId outOfStackSpace = 0x9007;
inline constexpr MessageId startupFailures = 0x9800;  // from here on: reported without a location
}  // namespace message

struct MessageEntry {
  MessageId id;
  std::string_view text;
};

// The 29 entries, in ascending order of MessageId; texts exactly as written.
inline constexpr MessageEntry messageTable[] = {
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1039, "Device I/O error"},
    {0x103E, "Input past end of file"},
    {0x1044, "Device unavailable"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9007, "Out of stack space"},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9801, "Error during run-time initialization"},
    {0x9802, "Out of memory"},
    {0x9A00, "R6000\r\n- stack overflow\r\n"},
    {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
    {0x9A03, "R6003\r\n- integer divide by 0\r\n"},
    {0x9AFF, "\r\nrun-time error "},
};

// The text of the entry with this id, or nothing when there is none.
constexpr std::optional<std::string_view> messageText(MessageId id) {
  for (const MessageEntry& entry : messageTable) {
    if (entry.id == id) return entry.text;
  }
  return std::nullopt;
}

}  // namespace qroot
