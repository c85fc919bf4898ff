#include "console/formatSingle.h"
