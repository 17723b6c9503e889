/* Sets MARK to 5000 before mark.h, whose code reads it. */
#define MARK 5000
#include "mark.h"
