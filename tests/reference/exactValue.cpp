// Exact values of Single and Extended numbers as GMP rationals.
#include "tests/reference/reference.h"
