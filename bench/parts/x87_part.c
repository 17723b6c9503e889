/* Builds a part that fills forty timed frames using fsin and fsqrt. */
#define KERNEL x87_frame
#include "kernel_part.h"
