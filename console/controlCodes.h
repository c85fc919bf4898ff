// The bytes that the screen's writeChar acts on instead of storing them, and
// the blank that the line editor and the screen fill with.
#pragma once
#include <cstdint>

namespace qroot::console::controlCode {

inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t lineFeed = 10;
inline constexpr std::uint8_t verticalTab = 11;
inline constexpr std::uint8_t formFeed = 12;
inline constexpr std::uint8_t carriageReturn = 13;
inline constexpr std::uint8_t cursorRight = 28;
inline constexpr std::uint8_t cursorLeft = 29;
inline constexpr std::uint8_t cursorUp = 30;
inline constexpr std::uint8_t cursorDown = 31;

}  // namespace qroot::console::controlCode

namespace qroot::console {
inline constexpr std::uint8_t blank = ' ';
}  // namespace qroot::console
