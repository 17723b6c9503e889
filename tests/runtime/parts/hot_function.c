/* Spends nearly all of its running time in one function, hot_loop, for the profile's test:
 * part_main only calls it, and a gate between the calls keeps the player answering. */
#include "korvanel_part.h"

static volatile uint32_t sink;

__attribute__((noinline)) static uint32_t hot_loop(uint32_t x) {
    for (uint32_t i = 0; i < 4000000; ++i) x = x * 1664525u + 1013904223u;
    return x;
}

__attribute__((noinline)) static void cold_step(void) { sink ^= 1; }

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    (void)infoBlockCell;
    kp_idle(frame);
    const int32_t start = kp_ticks(frame);
#ifdef HOT_ROUNDS
    for (int round = 0; round < HOT_ROUNDS; ++round) {
#else
    while (kp_ticks(frame) - start < 2 * 70) {
#endif
        sink = hot_loop(sink);
        cold_step();
        kp_idle(frame);
    }
    (void)start;
}

KP_DEFINE_ENTRY(part_main);
