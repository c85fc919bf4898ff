/* The yardstick of the dialogue benchmark: reads standard input one byte at a
   time up to the given number of carriage returns, as qroot reads its three
   entries, then writes its argument to standard output, one write(2) per byte,
   and nothing else. */
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  for (long entries = strtol(argv[2], NULL, 10); entries > 0;) {
    char byte;
    if (read(0, &byte, 1) != 1) return 1;
    if (byte == '\r') --entries;
  }
  for (const char* p = argv[1]; *p != '\0'; ++p) {
    if (write(1, p, 1) != 1) return 1;
  }
  return 0;
}
