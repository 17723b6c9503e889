/* A part of several functions for gdb to stop in: a comment "at: NAME" marks the lines the
   test names. Built at -O0, so that every variable lives where gdb can see it. */
#include <korvanel_part.h>

volatile int counter;

static int step_value(int x) {
    int doubled = x * 2; /* at: doubled */
    return doubled + 1;
}

static int draw_frame(int x) {
    int y = step_value(x); /* at: call */
    counter += y;          /* at: count */
    return y;
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    (void)infoBlockCell;
    for (int i = 0; i < 3; ++i) {
        draw_frame(i);
        kp_idle(frame);
    }
#ifdef CRASH
    *(volatile int *)0 = counter; /* at: crash */
#endif
#ifdef SPIN
    for (;;) counter++; /* at: spin */
#endif
#ifdef SYSTEM_CALL
    __asm__ volatile("int $0x80" ::"a"(20)); /* at: system_call */
#endif
}
KP_DEFINE_ENTRY(part_main);
