/* Builds the shared hostile part so that it divides 100 by zero. */
#define FAULT 4
#include "hostile.h"
