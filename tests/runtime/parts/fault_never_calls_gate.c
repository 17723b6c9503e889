/* Builds the shared hostile part so that it loops forever. */
#define FAULT 5
#include "hostile.h"
