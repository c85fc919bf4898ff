/* The whole-run benchmarks' minimal program: reads standard input one byte at
   a time up to the given number of carriage returns, as qroot reads its
   entries, then writes its first argument to standard output, one write(2)
   per byte, or with "whole" as a third argument in one write(2), as qroot's
   display writes a frame; and nothing else. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  for (long entries = strtol(argv[2], NULL, 10); entries > 0;) {
    char byte;
    if (read(0, &byte, 1) != 1) return 1;
    if (byte == '\r') --entries;
  }
  const size_t length = strlen(argv[1]);
  if (argc > 3 && strcmp(argv[3], "whole") == 0) return write(1, argv[1], length) == (ssize_t)length ? 0 : 1;
  for (size_t i = 0; i < length; ++i) {
    if (write(1, argv[1] + i, 1) != 1) return 1;
  }
  return 0;
}
