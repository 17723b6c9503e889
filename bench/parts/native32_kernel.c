/* The part's kernel run for an ordinary 32-bit process, built with the part's own flags:
   native32_mark takes the place of the idle gate call. */
#include "kernel_run.h"

void native32_mark(void);
void native32_run(void);

static uint16_t frame[KERNEL_WIDTH * KERNEL_HEIGHT];

void native32_run(void) { KERNEL_RUN(frame, native32_mark()); }
