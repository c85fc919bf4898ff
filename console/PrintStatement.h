// The print statement: items of text and numbers, placed by the fit rule.
#pragma once
#include "arith/Single.h"
#include "console/ConsoleOutput.h"
#include "console/Text.h"

namespace qroot::console {

enum class PrintSeparator { Semicolon, LineEnd };

// Starts a new line first when an item of `length` bytes does not fit in the
// rest of the line; at column 1 an item longer than the line is left to wrap.
void fitItem(ConsoleOutput& output, std::size_t length);

void printText(ConsoleOutput& output, Text text, PrintSeparator separator);
// The number's printed form followed by one blank, as one item.
void printSingle(ConsoleOutput& output, Single value, PrintSeparator separator);

}  // namespace qroot::console
