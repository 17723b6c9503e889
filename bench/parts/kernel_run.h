/* The timed run shared by the benchmark part and the native 32-bit program: one frame of
   KERNEL first warms the caches and maps the frame, then MARK brackets KERNEL_FRAMES frames. */
#ifndef BENCH_KERNEL_RUN_H
#define BENCH_KERNEL_RUN_H
#include "kernels.h"

#define KERNEL_RUN(frame, MARK)                                       \
    do {                                                              \
        KERNEL(frame, 0);                                             \
        MARK;                                                         \
        for (int32_t t = 0; t < KERNEL_FRAMES; ++t) KERNEL(frame, t); \
        MARK;                                                         \
    } while (0)

#endif
