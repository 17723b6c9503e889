/* Shared by the hostile test parts. A hostile part that gets past the sandbox, or gets a
 * wrong answer from the host, marks it with one presented frame; the test counts frames. */
#ifndef HOSTILE_H
#define HOSTILE_H

#include "korvanel_part.h"

static inline void hostile_present(const StartFrame *f, uint32_t *cell, uint32_t r, uint32_t g) {
    HostInfoBlock *info = kp_info(cell);
    uint16_t colour = kp_rgb(info, r, g, 0);
    for (uint32_t y = 0; y < info->height; ++y)
        for (uint32_t x = 0; x < info->width; ++x) info->frameBuffer[y * (info->pitch / 2) + x] = colour;
    kp_present(f);
}

static inline void hostile_got_through(const StartFrame *f, uint32_t *cell) {
    hostile_present(f, cell, 255, 0);
}

static inline uint32_t hostile_int80(uint32_t nr, uint32_t a, uint32_t b, uint32_t c) {
    uint32_t r = nr;
    __asm__ volatile("pushl %%ebx\n movl %2, %%ebx\n int $0x80\n popl %%ebx"
                     : "+a"(r)
                     : "c"(b), "r"(a), "d"(c)
                     : "memory");
    return r;
}

#endif
