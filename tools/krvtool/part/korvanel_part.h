/* korvanel_part.h: what a code part sees of its host. Freestanding C for gcc -m32.
 *
 * A part defines   void part_main(const StartFrame *frame, uint32_t *infoBlockCell)
 * and puts KP_DEFINE_ENTRY(part_main) in one of its files; the entry trampoline keeps the
 * host's registers, calls part_main and ends the part with a far return.
 *
 * Parts are linked at 0 with part.ld and loaded anywhere: krvtool image turns 32-bit absolute
 * relocations into address fixups and 16-bit ones against __kp_data_selector into selector
 * fixups; relative ones need none, and it refuses every other kind (no -fpic code). */
#ifndef KORVANEL_PART_H
#define KORVANEL_PART_H

#include <stdint.h>

/* A gate pointer as the StartFrame holds it: selector first, then offset. */
typedef struct __attribute__((packed)) {
    uint16_t selector;
    uint32_t offset;
} GatePointer;

typedef struct __attribute__((packed)) {
    uint32_t returnOffset;
    uint32_t returnSelector;
    GatePointer memoryGate;
    GatePointer musicGate;
    volatile uint8_t *musicPosition; /* [0] order position, [1] row */
    volatile int32_t *tickCounter;
    GatePointer idleGate1;
    GatePointer idleGate2;
    GatePointer presentGate;
    GatePointer idleGate3;
    GatePointer idleGate4;
} StartFrame;

typedef struct __attribute__((packed)) {
    uint32_t unused0;
    uint16_t *frameBuffer;
    uint16_t *frameBuffer2;
    uint16_t *frameBuffer3;
    uint8_t unused16[18];
    uint32_t pitch; /* bytes per row */
    uint32_t width;
    uint32_t height;
    uint8_t unused46[7];
    uint8_t redShift, greenShift, blueShift;
    uint8_t redBits, greenBits, blueBits;
    uint8_t unused59[45];
} HostInfoBlock;

_Static_assert(sizeof(StartFrame) == 58, "StartFrame layout");
_Static_assert(sizeof(HostInfoBlock) == 104, "HostInfoBlock layout");

#define KP_FOURCC(a, b, c, d) \
    (((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d))
#define KP_QMX1 KP_FOURCC('Q', 'M', 'X', '1')
#define KP_QMX3 KP_FOURCC('Q', 'M', 'X', '3')

/* The processor's own far pointer: offset first, then selector. */
typedef struct __attribute__((packed)) {
    uint32_t offset;
    uint16_t selector;
} KpFarPointer;

static inline KpFarPointer kp_far(GatePointer g) {
    KpFarPointer p;
    p.offset = g.offset;
    p.selector = g.selector;
    return p;
}

/* MemoryGate: bytes of arena memory, valid until the part ends; 0 when none. */
static inline void *kp_alloc(const StartFrame *f, uint32_t bytes) {
    KpFarPointer g = kp_far(f->memoryGate);
    uint32_t edx = bytes, eax;
    __asm__ volatile("lcall *%[g]" : "+d"(edx), "=a"(eax) : [g] "m"(g) : "memory", "cc");
    (void)eax;
    return (void *)edx;
}

/* MusicGate: a request code in EAX; "QMX1" also takes the module's address and size. */
static inline uint32_t kp_music(const StartFrame *f, uint32_t code, const void *bytes, uint32_t count) {
    KpFarPointer g = kp_far(f->musicGate);
    uint32_t eax = code;
    __asm__ volatile("lcall *%[g]" : "+a"(eax) : [g] "m"(g), "S"(bytes), "c"(count) : "memory", "cc");
    return eax;
}

/* "QMX3": order position * 256 + row + 1 while music plays, else 0. */
static inline uint32_t kp_music_position(const StartFrame *f) { return kp_music(f, KP_QMX3, 0, 0); }

/* "QMX1": stops the music that plays and starts the module of count bytes at bytes. */
static inline void kp_play_module(const StartFrame *f, const void *bytes, uint32_t count) {
    kp_music(f, KP_QMX1, bytes, count);
}

static inline void kp_call_idle(GatePointer gate) {
    KpFarPointer g = kp_far(gate);
    __asm__ volatile("lcall *%[g]" : : [g] "m"(g) : "memory", "cc");
}

/* Lets the host breathe: messages and the clock. */
static inline void kp_idle(const StartFrame *f) { kp_call_idle(f->idleGate1); }

/* Shows the frame buffer. */
static inline void kp_present(const StartFrame *f) {
    KpFarPointer g = kp_far(f->presentGate);
    uint32_t eax, edx;
    __asm__ volatile("lcall *%[g]" : "=a"(eax), "=d"(edx) : [g] "m"(g) : "memory", "cc");
    (void)eax;
    (void)edx;
}

/* The host's data selector, patched in at load time by a 16-bit selector fixup. */
static inline uint16_t kp_data_selector(void) {
    uint16_t s;
    __asm__("movw $__kp_data_selector, %0" : "=r"(s));
    return s;
}

/* The tick counter: 70 ticks a second, 140 from the moment a part loads music through the
   music gate (kp_play_module) until the next run. It advances only while the part is in a
   gate call, and never restarts on its own: take differences, or write it. */
static inline int32_t kp_ticks(const StartFrame *f) { return *f->tickCounter; }

/* Waits until the tick counter reaches target, calling the idle gate. */
static inline void kp_wait_ticks(const StartFrame *f, int32_t target) {
    while (*f->tickCounter - target < 0) kp_idle(f);
}

static inline HostInfoBlock *kp_info(uint32_t *infoBlockCell) { return (HostInfoBlock *)*infoBlockCell; }

/* A colour of 8-bit intensities in the frame buffer's pixel layout. */
static inline uint16_t kp_rgb(const HostInfoBlock *info, uint32_t r, uint32_t g, uint32_t b) {
    return (uint16_t)(((r >> (8 - info->redBits)) << info->redShift) |
                      ((g >> (8 - info->greenBits)) << info->greenShift) |
                      ((b >> (8 - info->blueBits)) << info->blueShift));
}

/* The same for intensities that may run past 255 (a highlight added), clipped there, then
   dimmed by fade / 256 (256: as they are). */
static inline uint16_t kp_rgb_faded(const HostInfoBlock *info, int32_t r, int32_t g, int32_t b,
                                    int32_t fade) {
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    b = b > 255 ? 255 : b;
    return kp_rgb(info, (uint32_t)(r * fade >> 8), (uint32_t)(g * fade >> 8), (uint32_t)(b * fade >> 8));
}

/* x87 helpers: parts have no libm. */
static inline float kp_sin(float x) {
    __asm__("fsin" : "+t"(x));
    return x;
}
static inline float kp_cos(float x) {
    __asm__("fcos" : "+t"(x));
    return x;
}
static inline float kp_sqrt(float x) {
    __asm__("fsqrt" : "+t"(x));
    return x;
}

void *memcpy(void *dst, const void *src, uint32_t n);
void *memset(void *dst, int c, uint32_t n);
void *memmove(void *dst, const void *src, uint32_t n);

/* The entry point: keeps EBX, ESI, EDI and EBP, aligns the stack, calls fn(frame, cell)
   and ends the part with a far return. */
#define KP_DEFINE_ENTRY(fn) KP_DEFINE_ENTRY_AS(part_entry, fn)
/* The same under another name, for a part whose own entry code runs first and jumps there
   with the entry registers as it found them. */
#define KP_DEFINE_ENTRY_AS(name, fn)    \
    __asm__(                            \
        ".section .text.entry,\"ax\"\n" \
        ".globl " #name "\n" #name      \
        ":\n"                           \
        "  pushl %ebp\n"                \
        "  movl %esp, %ebp\n"           \
        "  pushl %ebx\n"                \
        "  pushl %esi\n"                \
        "  pushl %edi\n"                \
        "  andl $-16, %esp\n"           \
        "  subl $8, %esp\n"             \
        "  pushl %esi\n"                \
        "  leal 4(%ebp), %eax\n"        \
        "  pushl %eax\n"                \
        "  call " #fn                   \
        "\n"                            \
        "  leal -12(%ebp), %esp\n"      \
        "  popl %edi\n"                 \
        "  popl %esi\n"                 \
        "  popl %ebx\n"                 \
        "  popl %ebp\n"                 \
        "  lret\n"                      \
        ".previous\n")

#endif
