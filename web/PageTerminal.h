// What the page's script gives the program of its terminal (xterm.js): that
// there is one, the size and cursor style it starts with, the bytes typed
// (onData, in UTF-8), its changes of size, and the descriptor whose writes it
// shows. A key wait gives the page back to the browser until something comes
// (Asyncify).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qroot::web {

struct PageTerminalSize {
  int rows;
  int columns;
};

// Whether the program runs in the page, which gave it a terminal (under node
// it has none). Every other call here needs that terminal.
bool pageTerminalGiven();
// The terminal's size now.
PageTerminalSize pageTerminalSize();
// The cursor style the terminal shows, in DECSCUSR's numbers (1 a blinking
// block ... 6 a steady bar).
int pageCursorStyle();
// The descriptor whose writes the terminal shows (a device the page's script
// makes, /dev/page-terminal).
int openPageTerminal();

// Waits until bytes are typed or the terminal is resized, at most
// `timeoutMilliseconds` (-1: without end); the page goes on meanwhile.
// Whether either came.
bool awaitPageInput(int timeoutMilliseconds);
// The bytes typed and not yet taken, at most `capacity` of them; their count.
std::size_t takePageInput(std::uint8_t* bytes, std::size_t capacity);
// The terminal's new size, once, when it was resized since the last call.
std::optional<PageTerminalSize> takePageResize();

// The end of the program's run: the page is told, and the program waits
// without end, giving the page back to the browser for good (the page runs a
// fresh instance for the next run). Does not come back.
[[noreturn]] void endPageRun(int exitCode);

}  // namespace qroot::web
