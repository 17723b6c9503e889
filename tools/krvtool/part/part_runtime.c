/* The few library calls that gcc may emit on its own in freestanding code, at the speed of
   the C library's. Parts are 32-bit code built for the i686, but they only ever run on the
   x86-64 processor under the player, which always has SSE2: short copies and fills move 16
   bytes at a time in SSE registers, with one store overlapping the last; longer ones go
   through the processor's string instructions, which move whole cache lines at a time. */
#include "korvanel_part.h"

/* The SSE registers go unnamed in the clobbers: code built for the i686 keeps nothing there,
   and the ABI lets every call change them. */

/* From here the string instructions' start-up is paid for. */
#define KP_LONG 2048

typedef uint32_t kp_word __attribute__((may_alias, aligned(1)));

/* Fewer than 16 bytes: words, the last one overlapping, or bytes under 4. */
static inline void kp_copy_few(uint8_t *d, const uint8_t *s, uint32_t n) {
    if (n < 4) {
        for (uint32_t i = 0; i < n; ++i) d[i] = s[i];
        return;
    }
    kp_word last = *(const kp_word *)(s + n - 4);
    for (uint32_t i = 0; i + 4 < n; i += 4) *(kp_word *)(d + i) = *(const kp_word *)(s + i);
    *(kp_word *)(d + n - 4) = last;
}

/* 16 to KP_LONG bytes of ranges that do not overlap. */
static inline void kp_copy_short(uint8_t *d, const uint8_t *s, uint32_t n) {
    uint32_t step;
    __asm__ volatile(
        "movdqu -16(%[s],%[n]), %%xmm1\n\t"
        /* The first 16 bytes, then on from the destination's next 16-byte boundary: stores
           that straddle cache lines cost twice. */
        "movdqu (%[s]), %%xmm0\n\t"
        "movdqu %%xmm0, (%[d])\n\t"
        "movl %[d], %[t]\n\t"
        "negl %[t]\n\t"
        "andl $15, %[t]\n\t"
        "addl %[t], %[d]\n\t"
        "addl %[t], %[s]\n\t"
        "subl %[t], %[n]\n\t"
        "cmpl $16, %[n]\n\t"
        "jbe 2f\n\t"
        "1:\n\t"
        "movdqu (%[s]), %%xmm0\n\t"
        "movdqu %%xmm0, (%[d])\n\t"
        "addl $16, %[s]\n\t"
        "addl $16, %[d]\n\t"
        "subl $16, %[n]\n\t"
        "cmpl $16, %[n]\n\t"
        "ja 1b\n\t"
        "2:\n\t"
        "movdqu %%xmm1, -16(%[d],%[n])\n\t"
        : [d] "+r"(d), [s] "+r"(s), [n] "+r"(n), [t] "=&r"(step)
        :
        : "memory", "cc");
}

/* Forwards with the string instructions; safe when the destination lies below the source,
   since each word is read before anything above it is written. */
static inline void kp_copy_long(uint8_t *d, const uint8_t *s, uint32_t n) {
    /* Aligned stores: the destination to 4 bytes, then whole words. */
    uint32_t head = (0u - (uint32_t)d) & 3u;
    if (head > n) head = n;
    uint32_t words = (n - head) >> 2;
    n = (n - head) & 3u;
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(head) : : "memory");
    __asm__ volatile("rep movsl" : "+D"(d), "+S"(s), "+c"(words) : : "memory");
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

void *memcpy(void *dst, const void *src, uint32_t n) {
    if (n < 16)
        kp_copy_few(dst, src, n);
    else if (n < KP_LONG)
        kp_copy_short(dst, src, n);
    else
        kp_copy_long(dst, src, n);
    return dst;
}

/* Overlapping ranges: forwards when the destination lies below the source, else backwards
   from the end with the direction flag set, which the ABI wants clear again on return. */
void *memmove(void *dst, const void *src, uint32_t n) {
    uint8_t *d = dst;
    const uint8_t *s = src;
    if (d >= s + n || s >= d + n) return memcpy(dst, src, n);
    if (d <= s) {
        kp_copy_long(d, s, n);
        return dst;
    }
    uint32_t tail = n & 3u, words = n >> 2;
    /* The last bytes first, then words ending at the copy's start, each from its last byte. */
    d += n - 1;
    s += n - 1;
    __asm__ volatile("std\n\trep movsb" : "+D"(d), "+S"(s), "+c"(tail) : : "memory");
    d -= 3;
    s -= 3;
    __asm__ volatile("rep movsl\n\tcld" : "+D"(d), "+S"(s), "+c"(words) : : "memory");
    return dst;
}

void *memset(void *dst, int c, uint32_t n) {
    uint8_t *d = dst;
    uint32_t word = (uint8_t)c * 0x01010101u;
    if (n < 4) {
        for (uint32_t i = 0; i < n; ++i) d[i] = (uint8_t)c;
    } else if (n < 16) {
        for (uint32_t i = 0; i + 4 < n; i += 4) *(kp_word *)(d + i) = word;
        *(kp_word *)(d + n - 4) = word;
    } else if (n < KP_LONG) {
        __asm__ volatile(
            "movd %[w], %%xmm0\n\t"
            "pshufd $0, %%xmm0, %%xmm0\n\t"
            "movdqu %%xmm0, -16(%[d],%[n])\n\t"
            /* The first 16 bytes too, then on from the next 16-byte boundary: stores that
               straddle cache lines cost twice. */
            "movdqu %%xmm0, (%[d])\n\t"
            "movl %[d], %[w]\n\t"
            "negl %[w]\n\t"
            "andl $15, %[w]\n\t"
            "addl %[w], %[d]\n\t"
            "subl %[w], %[n]\n\t"
            "cmpl $64, %[n]\n\t"
            "jbe 2f\n\t"
            "1:\n\t"
            "movdqu %%xmm0, (%[d])\n\t"
            "movdqu %%xmm0, 16(%[d])\n\t"
            "movdqu %%xmm0, 32(%[d])\n\t"
            "movdqu %%xmm0, 48(%[d])\n\t"
            "addl $64, %[d]\n\t"
            "subl $64, %[n]\n\t"
            "cmpl $64, %[n]\n\t"
            "ja 1b\n\t"
            "2:\n\t"
            "cmpl $16, %[n]\n\t"
            "jbe 3f\n\t"
            "movdqu %%xmm0, (%[d])\n\t"
            "addl $16, %[d]\n\t"
            "subl $16, %[n]\n\t"
            "jmp 2b\n\t"
            "3:\n\t"
            : [d] "+r"(d), [n] "+r"(n), [w] "+r"(word)
            :
            : "memory", "cc");
    } else {
        uint32_t head = (0u - (uint32_t)d) & 3u;
        uint32_t words = (n - head) >> 2;
        n = (n - head) & 3u;
        __asm__ volatile("rep stosb" : "+D"(d), "+c"(head) : "a"(word) : "memory");
        __asm__ volatile("rep stosl" : "+D"(d), "+c"(words) : "a"(word) : "memory");
        __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(word) : "memory");
    }
    return dst;
}
