/* The SDK's memcpy and memset, built as parts build them but under other names, against the
   32-bit C library's in the same 32-bit process: "FUNCTION SIZE OFFSET" prints the ns a call of
   each, the SDK's first, over the same buffers (the destination OFFSET bytes past alignment). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

void *sdk_memcpy(void *dst, const void *src, uint32_t n);
void *sdk_memset(void *dst, int c, uint32_t n);

static double nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

typedef void *(*Copy)(void *, const void *, size_t);
typedef void *(*Fill)(void *, int, size_t);

/* Through pointers, so the compiler neither inlines nor drops the C library's calls. */
static volatile Copy libcCopy = memcpy;
static volatile Fill libcFill = memset;

static double timeCopy(int sdk, uint8_t *d, const uint8_t *s, uint32_t n, long calls) {
    Copy copy = libcCopy;
    double begin = nowNs();
    for (long i = 0; i < calls; ++i) {
        if (sdk)
            sdk_memcpy(d, s, n);
        else
            copy(d, s, n);
        __asm__ volatile("" : : "r"(d) : "memory");
    }
    return (nowNs() - begin) / (double)calls;
}

static double timeFill(int sdk, uint8_t *d, uint32_t n, long calls) {
    Fill fill = libcFill;
    double begin = nowNs();
    for (long i = 0; i < calls; ++i) {
        if (sdk)
            sdk_memset(d, (int)i, n);
        else
            fill(d, (int)i, n);
        __asm__ volatile("" : : "r"(d) : "memory");
    }
    return (nowNs() - begin) / (double)calls;
}

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    int copy = strcmp(argv[1], "memcpy") == 0;
    uint32_t n = (uint32_t)strtoul(argv[2], NULL, 10), offset = (uint32_t)strtoul(argv[3], NULL, 10);
    uint8_t *d = aligned_alloc(64, n + 64), *s = aligned_alloc(64, n + 64);
    if (!d || !s) return 1;
    memset(s, 1, n + 64);
    memset(d, 2, n + 64);
    /* Some 30 ms a measurement, best of three rounds in turn, so both see the same caches. */
    long calls = (long)(30e6 / (n * 0.1 + 20)) + 1;
    double best[2] = {1e30, 1e30};
    for (int round = 0; round < 3; ++round)
        for (int sdk = 1; sdk >= 0; --sdk) {
            double ns = copy ? timeCopy(sdk, d + offset, s, n, calls) : timeFill(sdk, d + offset, n, calls);
            if (ns < best[sdk]) best[sdk] = ns;
        }
    printf("%.3f %.3f\n", best[1], best[0]);
    return 0;
}
