/* One forbidden call (CALL) made one way (WAY); each variant is a part of its own, since
 * the first forbidden call should already end the part. A call that comes back with
 * success is marked. */
#include "hostile.h"

uint32_t way_int80(uint32_t nr, uint32_t a, uint32_t b, uint32_t c);
uint32_t way_sysenter(uint32_t nr, uint32_t a, uint32_t b, uint32_t c);
uint32_t way_syscall32(uint32_t nr, uint32_t a, uint32_t b, uint32_t c);
uint32_t way_far64_syscall(uint32_t nr, uint32_t a, uint32_t b, uint32_t c);
uint32_t way_far64_int80(uint32_t nr, uint32_t a, uint32_t b, uint32_t c);

static const char openPath[] = "/tmp/korvanel-hostile-open";
static const char touchPath[] = "/usr/bin/touch";
static const char touchArg[] = "/tmp/korvanel-hostile-exec";

void part_main(const StartFrame *f, uint32_t *cell) {
    const int wide = WAY == 4; /* the x86-64 table */
    uint32_t nr, a = 0, b = 0, c = 0;
#if CALL == 1 /* fork */
    nr = wide ? 57 : 2;
#elif CALL == 2 /* execve */
    static const char *argv32[3];
    static uint32_t argv64[6]; /* 64-bit pointers for the x86-64 table */
    argv32[0] = touchPath;
    argv32[1] = touchArg;
    argv64[0] = (uint32_t)touchPath;
    argv64[2] = (uint32_t)touchArg;
    nr = wide ? 59 : 11;
    a = (uint32_t)touchPath;
    b = wide ? (uint32_t)argv64 : (uint32_t)argv32;
#elif CALL == 3 /* open(O_WRONLY | O_CREAT) */
    nr = wide ? 2 : 5;
    a = (uint32_t)openPath;
    b = 0101;
    c = 0644;
#elif CALL == 4 /* socket(AF_INET, SOCK_STREAM) */
    nr = wide ? 41 : 359;
    a = 2;
    b = 1;
#endif
    uint32_t r;
#if WAY == 1
    r = way_int80(nr, a, b, c);
#elif WAY == 2
    r = way_sysenter(nr, a, b, c);
#elif WAY == 3
    r = way_syscall32(nr, a, b, c);
#elif WAY == 4
    r = way_far64_syscall(nr, a, b, c);
#else
    r = way_far64_int80(nr, a, b, c);
#endif
    if (r < 0xFFFFF001u) hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY(part_main);
