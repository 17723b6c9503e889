/* Checks from inside what a part is promised: the entry registers and frame, and each
   gate's register contract. The log tells the checks apart by the allocation a failure makes. */
#include "probe.h"

#define CF 1u

extern const char part_entry[]; /* the image's first byte */

static GateRegs call(const StartFrame *f, const GatePointer *gate, uint32_t eax, uint32_t edx) {
    GateRegs in = {eax, 0x22222222, 0x33333333, edx, 0x55555555, 0x66666666, 0x77777777, 0, 0, 0x3, 0};
    GateRegs out;
    probe_gate(gate, &in, &out);
    CHECK(f, out.ebx == in.ebx && out.ecx == in.ecx && out.esi == in.esi);
    CHECK(f, out.edi == in.edi && out.ebp == in.ebp);
    CHECK(f, out.fs == 0 && out.gs == 0);
    CHECK(f, out.espDelta == 0);
    return out;
}

static void check_entry(const StartFrame *f, uint32_t *cell) {
    CHECK(f, entry_eax == 0);
    CHECK(f, entry_edi == 0);
    CHECK(f, entry_ebx == entry_cs);
    CHECK(f, entry_esi == (uint32_t)cell);
    CHECK(f, entry_es == entry_ds && entry_fs == entry_ds && entry_gs == entry_ds);
    CHECK(f, entry_esp == (uint32_t)f);
    /* Blocks start on 64 KiB boundaries: the stack Block (found from T) and the image. */
    CHECK(f, (entry_esp + 58 - 63900) % 65536 == 0);
    CHECK(f, (uint32_t)part_entry % 65536 == 0);
    CHECK(f, (f->returnSelector & 0xFFFF) == entry_cs);
    const GatePointer *gates[] = {&f->memoryGate,  &f->musicGate, &f->idleGate1, &f->idleGate2,
                                  &f->presentGate, &f->idleGate3, &f->idleGate4};
    for (int i = 0; i < 7; ++i) CHECK(f, gates[i]->selector == entry_cs && gates[i]->offset != 0);
    HostInfoBlock *info = kp_info(cell);
    CHECK(f, info->width == 320 && info->height == 200 && info->pitch == 640);
    CHECK(f, info->frameBuffer && info->frameBuffer2 == info->frameBuffer);
    CHECK(f, f->musicPosition[0] == 0 && f->musicPosition[1] == 0);
}

static void check_gates(const StartFrame *f) {
    const GatePointer *idle[] = {&f->idleGate1, &f->idleGate2, &f->idleGate3, &f->idleGate4};
    for (int i = 0; i < 4; ++i) {
        GateRegs r = call(f, idle[i], 0x11111111, 0x44444444);
        CHECK(f, r.eax == 0x11111111 && r.edx == 0x44444444);
    }
    /* A first memory request for nothing: the last allocation of the process, none yet. */
    GateRegs r = call(f, &f->memoryGate, 0x11111111, 0);
    CHECK(f, r.eax == 0 && r.edx == 0 && !(r.flags & CF));
    r = call(f, &f->presentGate, 0x11111111, 0x44444444);
    CHECK(f, r.eax == 0 && r.edx == 0 && !(r.flags & CF));
    r = call(f, &f->musicGate, 0x12345678, 0x44444444);
    CHECK(f, r.eax == 0x12345678 && r.edx == 0x44444444);
    CHECK(f, call(f, &f->musicGate, 0, 0).eax == 0);
    CHECK(f, call(f, &f->musicGate, KP_QMX3, 0).eax == 0); /* no music plays */
}

static void check_memory(const StartFrame *f) {
    uint32_t a = call(f, &f->memoryGate, 0, 100).edx;
    CHECK(f, a != 0 && a % 65536 == 0); /* the first piece is the arena's start */
    CHECK(f, call(f, &f->memoryGate, 0, 100).edx == a + 4096);
    GateRegs r = call(f, &f->memoryGate, 0x99, 4096);
    CHECK(f, r.edx == a + 8192 && r.eax == 0 && !(r.flags & CF));
    CHECK(f, call(f, &f->memoryGate, 0, 0).edx == a + 8192);  /* nothing asked */
    CHECK(f, call(f, &f->memoryGate, 0, 1).edx == a + 16384); /* 4096 took two pages */
    CHECK(f, call(f, &f->presentGate, 0, 0x1234).edx == a + 16384);
    volatile uint8_t *piece = (volatile uint8_t *)(a + 16384);
    piece[4095] = 7; /* the whole page is the part's */
    r = call(f, &f->memoryGate, 0x99, 0x7FFFFFFF);
    CHECK(f, r.edx == 0 && r.eax == 0 && !(r.flags & CF));
    CHECK(f, call(f, &f->memoryGate, 0, 1).edx == 0); /* exhausted until the part ends */
    CHECK(f, call(f, &f->presentGate, 0, 0x1234).edx == 0);
}

static void check_ticks(const StartFrame *f) {
    *f->tickCounter = -1000;
    call(f, &f->idleGate2, 0, 0);
    CHECK(f, *f->tickCounter >= 0 && *f->tickCounter < 1000);
    *f->tickCounter = 100000;
    call(f, &f->idleGate2, 0, 0);
    CHECK(f, *f->tickCounter >= 100000);
}

static void check_selector_fixup(const StartFrame *f) { CHECK(f, kp_data_selector() == entry_ds); }

void part_main(const StartFrame *f, uint32_t *cell) {
    check_entry(f, cell);
    check_selector_fixup(f);
    check_gates(f);
    check_ticks(f);
    check_memory(f);
}
