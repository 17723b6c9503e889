/* Builds a part that times forty frames of the integer pixel loop. */
#define KERNEL integer_frame
#include "kernel_part.h"
