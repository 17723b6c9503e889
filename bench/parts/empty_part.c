/* Builds a part whose forty timed frames call a kernel that does nothing. */
#define KERNEL empty_frame
#include "kernel_part.h"
