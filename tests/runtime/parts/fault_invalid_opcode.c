/* Builds the shared hostile part so that it executes ud2. */
#define FAULT 3
#include "hostile.h"
