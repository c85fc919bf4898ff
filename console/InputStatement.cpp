// The input statement's prompt, field checks, refusal and retry.
#include "console/InputStatement.h"

#include <iterator>

#include "base/MessageTable.h"
#include "base/contract.h"
#include "base/raiseError.h"
#include "console/scanNumber.h"

namespace qroot::console {

namespace {

bool isFieldBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

void InputStatement::inputBegin(Text prompt, const InputDescriptor& descriptor) {
  for (;;) {
    output_.writeText(prompt);
    if ((descriptor.flags & inputFlag::noQuestionMark) == 0) {
      output_.writeChar('?');
      output_.writeChar(' ');
    }
    const std::string line = readEntryLine(keys_, display_, output_);
    if ((descriptor.flags & inputFlag::keepEntryLine) == 0) {
      output_.newLine();
      if (output_.routing() == OutputRouting::StreamMode && keys_.isKeyboard()) output_.newLineOnEchoScreen();
    }
    if (acceptLine(line, descriptor)) return;
  }
}

// Checks and converts the fields; false when the line was refused.
bool InputStatement::acceptLine(Text line, const InputDescriptor& descriptor) {
  heldValues_.clear();
  nextHeld_ = 0;
  const std::size_t variables = descriptor.count - 1u;
  std::size_t place = 0;
  for (std::size_t v = 0; v < variables; ++v) {
    // Each field converts to its variable's type; Single is the only one in use.
    QROOT_ASSERT(v < std::size(descriptor.typeCodes) && descriptor.typeCodes[v] == singleTypeCode);
    ScanResult scanned{};
    try {  // the trap: a conversion fault becomes a message and a new entry
      scanned = scanNumber(line, place);
    } catch (const RaisedError& error) {
      output_.newLine();
      if (const auto text =
              messageText(static_cast<MessageId>(message::errorGroup + static_cast<int>(error.code))))
        output_.writeText(*text);
      refuse();
      return false;
    }
    place = scanned.stop;
    while (place < line.size() && isFieldBlank(line[place])) ++place;
    const bool last = v + 1 == variables;
    const bool rightTerminator = last ? place == line.size() : place < line.size() && line[place] == ',';
    if (!rightTerminator) {
      refuse();
      return false;
    }
    ++place;
    heldValues_.push_back(scanned.value);
  }
  return true;
}

void InputStatement::refuse() {
  heldValues_.clear();
  output_.newLine();
  output_.writeText(*messageText(message::redoFromStart));
  output_.newLine();
}

// Values go out in field order with no bounds check, so call this at most once per variable
// between inputBegin and inputEnd.
void InputStatement::inputReadSingle(Single& variable) { variable = heldValues_[nextHeld_++]; }

void InputStatement::inputEnd() {
  heldValues_.clear();
  nextHeld_ = 0;
}

}  // namespace qroot::console
