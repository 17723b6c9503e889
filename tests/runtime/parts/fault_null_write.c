/* Builds the shared hostile part so that it writes to address 0. */
#define FAULT 1
#include "hostile.h"
