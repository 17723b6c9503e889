/* One part per way of going wrong, chosen with -DFAULT=name_of_the_case. A comment
   "at: NAME" marks the line a report must name for case NAME. */
#include <korvanel_part.h>

#define write_null 1
#define read_low 2
#define execute_unmapped 3
#define illegal 4
#define divide 5
#define breakpoint 6
#define overflow 7
#define system_call 8

volatile int *volatile target = 0;
volatile int divisor = 0;
volatile int sink;

__attribute__((noinline)) static int draw_frame(int x) {
#if FAULT == write_null
    target[x] = 42; /* at: write_null */
#elif FAULT == read_low
    return target[x + 4];                /* at: read_low */
#elif FAULT == execute_unmapped
    ((void (*)(void))0x1234)(); /* at: execute_unmapped */
#elif FAULT == illegal
    __asm__ volatile("ud2"); /* at: illegal */
#elif FAULT == divide
    return (x + 7) / divisor; /* at: divide */
#elif FAULT == breakpoint
    __asm__ volatile("int3"); /* at: breakpoint */
#elif FAULT == system_call
    int result;
    __asm__ volatile("int $0x80" : "=a"(result) : "a"(20)); /* at: system_call */
    return result;
#endif
    return x;
}

__attribute__((noinline)) static int recurse(volatile int depth) {
    volatile char room[256];
    room[0] = (char)depth;
    return recurse(depth + 1) + room[0]; /* at: overflow */
}

__attribute__((noinline)) static int scene(int n) {
#if FAULT == overflow
    return recurse(n);
#else
    return draw_frame(n * 2) * 3 + sink; /* caller: scene */
#endif
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    (void)frame;
    (void)infoBlockCell;
    sink = scene(0) + 1; /* not a tail call: the report names part_main as well */
}
KP_DEFINE_ENTRY(part_main);
