// The input statement and the line editor on any redirected byte stream, in
// process: the input bytes come from memory, standard output is captured. The
// first byte picks the console: both streams redirected (nothing shown), or
// standard output a screen. The statements of the dialogue's prompts run until
// the stream ends, and each must end in an accepted entry, the break key or the
// end-of-input error. Checked throughout: the line never passes 255
// characters; on redirected output, only the prompt, the bell, the entered text
// with its line end and the refusal messages are written, in their order; on
// the screen, nothing reaches standard output directly and the cursor stays on
// the screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/raiseError.h"
#include "console/ConsoleOutput.h"
#include "console/InputStatement.h"
#include "console/LineEditor.h"
#include "console/ScreenEntryDisplay.h"
#include "console/ScreenModel.h"
#include "console/scanNumber.h"
#include "tests/fuzz/fuzzCheck.h"
#include "tests/support/consoleFakes.h"

namespace {

using namespace qroot::console;
using qroot::ErrorCode;
using qroot::RaisedError;

// Passes everything on, checking the line and, on a screen, the cursor.
class CheckingDisplay final : public EntryDisplay {
 public:
  CheckingDisplay(EntryDisplay& shown, const ScreenModel* screen) : shown_(shown), screen_(screen) {}
  void beginEntry() override {
    shown_.beginEntry();
    checkCursor();
  }
  void redisplay(const EntryLine& line, std::size_t firstChanged, std::size_t oldLength) override {
    checkLine(line);
    QROOT_FUZZ_CHECK(firstChanged <= line.length() || firstChanged <= oldLength, "changed from %zu",
                     firstChanged);
    shown_.redisplay(line, firstChanged, oldLength);
    checkCursor();
  }
  void moveCursor(const EntryLine& line, std::size_t oldEditPosition) override {
    checkLine(line);
    shown_.moveCursor(line, oldEditPosition);
    checkCursor();
  }
  void showForKeyWait(bool insertMode) override { shown_.showForKeyWait(insertMode); }
  void hideCursorWhileDrawing() override { shown_.hideCursorWhileDrawing(); }
  void switchKeyLine() override { shown_.switchKeyLine(); }

 private:
  static void checkLine(const EntryLine& line) {
    QROOT_FUZZ_CHECK(line.length() <= EntryLine::capacity, "line of %zu", line.length());
    QROOT_FUZZ_CHECK(line.editPosition() <= line.length(), "edit place %zu of %zu", line.editPosition(),
                     line.length());
  }
  void checkCursor() const {
    if (screen_ == nullptr) return;
    const ConsoleCursor cursor = screen_->cursor();
    QROOT_FUZZ_CHECK(cursor.row >= 1 && cursor.row < screen_->rows() && cursor.column >= 1 &&
                         cursor.column <= screen_->columns() + 1,
                     "cursor at %d, %d", cursor.row, cursor.column);
  }
  EntryDisplay& shown_;
  const ScreenModel* screen_;
};

// Reads the redirected output of the statements back, step by step.
class OutputReader {
 public:
  explicit OutputReader(std::string_view output) : output_(output) {}
  bool take(std::string_view expected) {
    if (output_.substr(place_, expected.size()) != expected) return false;
    place_ += expected.size();
    return true;
  }
  void skipBells() {
    while (place_ < output_.size() && output_[place_] == '\a') ++place_;
  }
  // The entered text up to its line end.
  std::string_view entry() {
    const std::size_t end = output_.find("\r\n", place_);
    QROOT_FUZZ_CHECK(end != std::string_view::npos, "an entry without its line end at %zu", place_);
    const std::string_view text = output_.substr(place_, end - place_);
    place_ = end + 2;
    return text;
  }
  bool atEnd() const { return place_ == output_.size(); }
  std::size_t place() const { return place_; }

 private:
  std::string_view output_;
  std::size_t place_ = 0;
};

constexpr const char* prompts[] = {"a = ", "b = ", "c = "};

enum class End { Accepted, Break, EndOfInput };

// The output of one statement: the prompt, bells, then per entry its text and
// line end, refused entries followed by a blank line or a message and "Redo
// from start" and the prompt again. Returns the number of entries.
std::size_t readStatement(OutputReader& reader, std::string_view prompt, End end) {
  std::size_t entries = 0;
  for (;;) {
    QROOT_FUZZ_CHECK(reader.take(prompt), "no prompt at %zu", reader.place());
    reader.skipBells();
    if (end != End::Accepted && reader.atEnd()) return entries;
    const std::string_view text = reader.entry();
    ++entries;
    QROOT_FUZZ_CHECK(text.size() <= EntryLine::capacity, "an entry of %zu", text.size());
    QROOT_FUZZ_CHECK(text.find_first_of("\a\n\r") == std::string_view::npos, "a control byte entered");
    if (!reader.take("\r\n")) {
      QROOT_FUZZ_CHECK(end == End::Accepted, "an entry accepted, then the statement %s",
                       end == End::Break ? "broke off" : "ran out of input");
      return entries;
    }
    if (!reader.take("Overflow\r\n")) reader.take("Type mismatch\r\n");
    QROOT_FUZZ_CHECK(reader.take("Redo from start\r\n"), "a refusal without its message at %zu",
                     reader.place());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool onScreen = (data[0] & 1) != 0;
  FakeDevices devices(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  ScreenModel screen(25, 80);
  CountingView view;
  ConsoleOutput output =
      onScreen ? ConsoleOutput(devices, screen, view) : ConsoleOutput(devices, OutputRouting::StreamMode);
  NoEntryDisplay nothing;
  ScreenEntryDisplay onTheScreen(screen, view);
  CheckingDisplay display(onScreen ? static_cast<EntryDisplay&>(onTheScreen) : nothing,
                          onScreen ? &screen : nullptr);
  RedirectedKeys keys(devices);
  InputStatement statement(output, keys, display);

  std::size_t statements = 0;
  End end = End::Accepted;
  for (;; ++statements) {
    try {
      statement.inputBegin(prompts[statements % 3], oneSingleNoQuestionMark);
    } catch (const BreakKeyPressed&) {
      end = End::Break;
      break;
    } catch (const RaisedError& error) {
      QROOT_FUZZ_CHECK(error.code == ErrorCode::InputPastEndOfFile, "raised %d",
                       static_cast<int>(error.code));
      end = End::EndOfInput;
      break;
    }
    qroot::Single value{};
    statement.inputReadSingle(value);
    statement.inputEnd();
  }

  if (onScreen) {
    QROOT_FUZZ_CHECK(devices.output.empty(), "bytes on standard output beside the screen");
    return 0;
  }
  OutputReader reader(devices.output);
  std::size_t entries = 0;
  for (std::size_t s = 0; s <= statements; ++s)
    entries += readStatement(reader, prompts[s % 3], s == statements ? end : End::Accepted);
  QROOT_FUZZ_CHECK(reader.atEnd(), "output left over at %zu", reader.place());
  QROOT_FUZZ_CHECK(entries == devices.enters, "%zu entries written for %zu carriage returns", entries,
                   devices.enters);
  return 0;
}
