/* Compute kernels shared by the benchmark parts (gcc -m32) and the native benchmark. Plain
   C that both compile; the x87 kernel uses the x87 unit on both sides. */
#ifndef BENCH_KERNELS_H
#define BENCH_KERNELS_H
#include <stdint.h>

#define KERNEL_WIDTH 320
#define KERNEL_HEIGHT 200
#define KERNEL_FRAMES 40

/* No work: run as a part it times the idle gate round trip that every part figure includes. */
static inline void empty_frame(uint16_t *frame, int32_t t) {
    (void)frame;
    (void)t;
}

/* An integer pixel loop: a moving interference pattern in RGB565. */
static inline void integer_frame(uint16_t *frame, int32_t t) {
    for (int32_t y = 0; y < KERNEL_HEIGHT; ++y) {
        int32_t dy = y - 100;
        for (int32_t x = 0; x < KERNEL_WIDTH; ++x) {
            int32_t dx = x - 160;
            int32_t d = (dx * dx + dy * dy + t * 64) >> 5;
            uint32_t r = (uint32_t)(d ^ (x + t)) & 31;
            uint32_t g = (uint32_t)(d + (y ^ t)) & 63;
            uint32_t b = (uint32_t)((x * y) >> 6) & 31;
            frame[y * KERNEL_WIDTH + x] = (uint16_t)(r << 11 | g << 5 | b);
        }
    }
}

static inline double x87_sin(double v) {
    __asm__("fsin" : "+t"(v));
    return v;
}

static inline double x87_sqrt(double v) {
    __asm__("fsqrt" : "+t"(v));
    return v;
}

/* An x87 plasma: two sines and a square root a pixel. */
static inline void x87_frame(uint16_t *frame, int32_t t) {
    double phase = t * 0.1;
    for (int32_t y = 0; y < KERNEL_HEIGHT; ++y) {
        double sy = x87_sin(y * 0.031 + phase);
        for (int32_t x = 0; x < KERNEL_WIDTH; ++x) {
            double dx = x - 160.0, dy = y - 100.0;
            double v = x87_sin(x * 0.047 - phase) + sy + x87_sin(x87_sqrt(dx * dx + dy * dy) * 0.09);
            int32_t level = (int32_t)((v + 3.0) * 10.5);
            frame[y * KERNEL_WIDTH + x] = (uint16_t)((level & 31) << 11 | (level & 63) << 5 |
                                                     (31 - (level & 31)));
        }
    }
}

/* A global that the part writes in a hot loop, as demos keep their counters: initialised, so
   it lies in .data, next to the code unless the layout keeps them apart; or, with
   KERNEL_COUNTER_OWN_PAGE, on a page of its own whatever the layout. */
#ifdef KERNEL_COUNTER_OWN_PAGE
#define KERNEL_COUNTER_PLACE __attribute__((aligned(4096)))
#else
#define KERNEL_COUNTER_PLACE
#endif
static volatile uint32_t kernel_counter KERNEL_COUNTER_PLACE = 1;
static inline void counter_frame(uint16_t *frame, int32_t t) {
    (void)frame;
    for (int32_t i = 0; i < 100000; ++i) kernel_counter = kernel_counter + (uint32_t)t;
}

#endif
