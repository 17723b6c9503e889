/* Builds the mark part with a 1-byte request, logged as 4096. */
#define MARK 1
#include "mark.h"
