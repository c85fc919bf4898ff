// The calls into the page's script (web/page/page.js sets Module.page; under
// node nothing does).
#include "web/PageTerminal.h"

#include <emscripten.h>
#include <fcntl.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(int, qrootPageGiven, (), { return Module.page ? 1 : 0; });
EM_JS(int, qrootPageRows, (), { return Module.page.terminal.rows; });
EM_JS(int, qrootPageColumns, (), { return Module.page.terminal.cols; });
EM_JS(int, qrootPageCursorStyle, (), { return Module.page.cursorStyle(); });
EM_ASYNC_JS(int, qrootPageAwaitInput, (int timeout), { return await Module.page.awaitInput(timeout); });
EM_JS(int, qrootPageTakeInput, (std::uint8_t* bytes, int capacity), {
  const taken = Module.page.takeInput(capacity);
  HEAPU8.set(taken, bytes);
  return taken.length;
});
EM_JS(int, qrootPageTakeResize, (), { return Module.page.takeResize(); });
EM_JS(void, qrootPageEnd, (int exitCode), { Module.page.end(exitCode); });
EM_ASYNC_JS(void, qrootPageHalt, (), { await new Promise(() => {}); });
// clang-format on

}  // namespace

namespace qroot::web {

bool pageTerminalGiven() { return qrootPageGiven() != 0; }

PageTerminalSize pageTerminalSize() { return {qrootPageRows(), qrootPageColumns()}; }

int pageCursorStyle() { return qrootPageCursorStyle(); }

int openPageTerminal() { return ::open("/dev/page-terminal", O_WRONLY); }

bool awaitPageInput(int timeoutMilliseconds) { return qrootPageAwaitInput(timeoutMilliseconds) != 0; }

std::size_t takePageInput(std::uint8_t* bytes, std::size_t capacity) {
  return static_cast<std::size_t>(qrootPageTakeInput(bytes, static_cast<int>(capacity)));
}

std::optional<PageTerminalSize> takePageResize() {
  // Rows and columns packed as rows * 65536 + columns; 0 for no resize.
  const int packed = qrootPageTakeResize();
  if (packed == 0) return std::nullopt;
  return PageTerminalSize{packed >> 16, packed & 0xFFFF};
}

void endPageRun(int exitCode) {
  qrootPageEnd(exitCode);
  qrootPageHalt();
  std::abort();  // the wait above has no end
}

}  // namespace qroot::web
