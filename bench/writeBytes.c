/* The yardstick of the dialogue benchmark: writes its argument to standard
   output, one write(2) per byte, and nothing else. */
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  for (const char* p = argv[1]; *p != '\0'; ++p) {
    if (write(1, p, 1) != 1) return 1;
  }
  return 0;
}
