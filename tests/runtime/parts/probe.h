/* What the contract parts see of a gate call and of their own entry. */
#ifndef PROBE_H
#define PROBE_H
#include "korvanel_part.h"

typedef struct {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp, fs, gs, flags, espDelta;
} GateRegs;

/* Calls the gate with every register, FS, GS and EFLAGS from in; out gets them back. */
void probe_gate(const GatePointer *gate, const GateRegs *in, GateRegs *out);

/* The registers at entry, kept by probe_entry.S before anything ran. */
extern uint32_t entry_eax, entry_ebx, entry_esi, entry_edi, entry_esp;
extern uint16_t entry_cs, entry_ds, entry_es, entry_fs, entry_gs, entry_ss;

/* A failed check: the line goes to the debug log as an allocation of (line + 1) pages,
   then the part crashes. */
void fail_at(const StartFrame *f, int line);
#define CHECK(f, cond)                     \
    do {                                   \
        if (!(cond)) fail_at(f, __LINE__); \
    } while (0)
#endif
