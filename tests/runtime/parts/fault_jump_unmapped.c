/* Builds the shared hostile part so that it calls address 0x10. */
#define FAULT 2
#include "hostile.h"
