#include "console/scanNumber.h"
