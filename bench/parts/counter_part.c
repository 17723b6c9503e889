/* Times counter_frame as a part, with kernel_counter placed in ordinary .data. */
#define KERNEL counter_frame
#include "kernel_part.h"
