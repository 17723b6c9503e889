/*
 * Times counter_frame as a part, with kernel_counter aligned to 4096 bytes.
 */
#define KERNEL_COUNTER_OWN_PAGE
#define KERNEL counter_frame
#include "kernel_part.h"
