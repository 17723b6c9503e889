/* The SDK's memcpy, memmove and memset, built as parts build them but under other names, run in
   a 32-bit process against a byte-at-a-time reference: every alignment of source and
   destination, sizes around each step of the code, overlaps both ways for memmove, bytes around
   the destination untouched, the destination returned. Prints each failure and
   "N passed, N failed"; exits 1 on any failure. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

void *sdk_memcpy(void *dst, const void *src, uint32_t n);
void *sdk_memmove(void *dst, const void *src, uint32_t n);
void *sdk_memset(void *dst, int c, uint32_t n);

#define ROOM 70000
static uint8_t got[ROOM], want[ROOM], source[ROOM];
static const uint32_t sizes[] = {0,   1,   2,   3,   4,    5,    7,    8,    15,   16,   17,
                                 31,  32,  33,  63,  64,   65,   79,   80,   81,   127,  128,
                                 129, 511, 512, 513, 1000, 2047, 2048, 2049, 4095, 4096, 65539};
static long passed, failed;

static void fill(uint8_t *p, uint32_t n, uint32_t seed) {
    for (uint32_t i = 0; i < n; ++i) p[i] = (uint8_t)(i * 131u + seed * 7u + (i >> 8));
}

static void check(int ok, const char *what, uint32_t a, uint32_t b, uint32_t n) {
    if (ok) {
        ++passed;
        return;
    }
    if (++failed <= 20) printf("%s: %u %u %u\n", what, a, b, n);
}

int main(void) {
    fill(source, ROOM, 1);
    for (uint32_t da = 0; da < 8; ++da)
        for (uint32_t sa = 0; sa < 8; ++sa)
            for (uint32_t k = 0; k < sizeof sizes / sizeof *sizes; ++k) {
                uint32_t n = sizes[k];
                fill(got, ROOM, 2);
                memcpy(want, got, ROOM);
                for (uint32_t i = 0; i < n; ++i) want[64 + da + i] = source[sa + i];
                void *r = sdk_memcpy(got + 64 + da, source + sa, n);
                check(r == got + 64 + da && memcmp(got, want, ROOM) == 0, "memcpy (dst, src, n)", da, sa, n);

                fill(got, ROOM, 3);
                memcpy(want, got, ROOM);
                memset(want + 64 + da, 0x80 | (int)sa, n);
                r = sdk_memset(got + 64 + da, 0x180 | (int)sa, n); /* converted to unsigned char */
                check(r == got + 64 + da && memcmp(got, want, ROOM) == 0, "memset (dst, value, n)", da, sa,
                      n);
            }
    /* memmove within one buffer: the destination below, above, on the source, or apart. */
    static const int32_t shifts[] = {-4097, -33, -5, -4, -3, -1, 0, 1, 2, 3, 4, 5, 31, 32, 33, 4097};
    for (uint32_t at = 0; at < 8; ++at)
        for (uint32_t j = 0; j < sizeof shifts / sizeof *shifts; ++j)
            for (uint32_t k = 0; k < sizeof sizes / sizeof *sizes; ++k) {
                uint32_t n = sizes[k], from = 4200 + at;
                uint32_t to = (uint32_t)((int32_t)from + shifts[j]);
                if (to + n > ROOM || from + n > ROOM) continue;
                fill(got, ROOM, 4 + j);
                memcpy(want, got, ROOM);
                memmove(want + to, want + from, n);
                void *r = sdk_memmove(got + to, got + from, n);
                check(r == got + to && memcmp(got, want, ROOM) == 0, "memmove (from, shift, n)", from,
                      (uint32_t)shifts[j], n);
            }
    /* The direction flag is clear again after a backward move. */
    uint32_t flags;
    sdk_memmove(got + 10, got, 100);
    __asm__ volatile("pushfl\n\tpopl %0" : "=r"(flags));
    check((flags & 0x400) == 0, "direction flag after memmove", 0, 0, 100);
    printf("%ld passed, %ld failed\n", passed, failed);
    return failed ? 1 : 0;
}
