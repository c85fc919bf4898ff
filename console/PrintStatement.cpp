// The print statement's items: form the text, fit it, write it, then the
// separator.
#include "console/PrintStatement.h"

#include "console/formatSingle.h"

namespace qroot::console {

void fitItem(ConsoleOutput& output, std::size_t length) {
  // The column is 1-based, so at column 75 of 80 there are 6 cells left: an item of 6 bytes stays,
  // one of 7 starts a new line.
  const int spaceLeft = output.lineWidth() - (output.column() - 1);
  if (static_cast<long>(length) <= spaceLeft) return;
  if (output.column() > 1) output.newLine();
}

namespace {

void printItem(ConsoleOutput& output, Text text, PrintSeparator separator) {
  fitItem(output, text.size());
  output.writeText(text);
  if (separator == PrintSeparator::LineEnd) output.newLine();
}

}  // namespace

void printText(ConsoleOutput& output, Text text, PrintSeparator separator) {
  printItem(output, text, separator);
}

void printSingle(ConsoleOutput& output, Single value, PrintSeparator separator) {
  const NumberText number = formatSingle(value);
  char item[sizeof number.bytes + 1];
  for (std::size_t i = 0; i < number.length; ++i) item[i] = number.bytes[i];
  // The blank is part of the item and counts in the fit, so a number of 6 bytes needs 7 cells.
  item[number.length] = ' ';
  printItem(output, Text(item, number.length + 1u), separator);
}

}  // namespace qroot::console
