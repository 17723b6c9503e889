/* Forges requests in the sandbox's control block (FORGE picks which) and wakes the host
 * with a futex, the one call the filter lets through; then breathes through the idle gate
 * a while and returns. */
#include "../../../src/platform/sandbox/call_numbers.h"
#include "../../../src/platform/sandbox/control_block.h"
#include "hostile.h"

#define CB(off) (*(volatile uint32_t *)(SANDBOX_CB + (off)))

static void wake(void) {
    hostile_int80(SANDBOX_NR32_FUTEX, SANDBOX_CB + SANDBOX_CB_STATE, SANDBOX_FUTEX_WAKE, 1);
}

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
#if FORGE == 1 /* a gate that does not exist */
    CB(SANDBOX_CB_GATE) = 0x1234;
    CB(SANDBOX_CB_STATE) = SANDBOX_REQUEST;
#elif FORGE == 2 /* the memory gate for everything, without its stub */
    CB(SANDBOX_CB_GATE) = 0;
    CB(SANDBOX_CB_EDX) = 0xFFFFFFFFu;
    CB(SANDBOX_CB_STATE) = SANDBOX_REQUEST;
#elif FORGE == 3 /* "QMX1" from outside the window, without the music gate's stub */
    CB(SANDBOX_CB_GATE) = 1;
    CB(SANDBOX_CB_EAX) = KP_QMX1;
    CB(SANDBOX_CB_ESI) = 0x10;
    CB(SANDBOX_CB_ECX) = 0xFFFFFFFFu;
    CB(SANDBOX_CB_STATE) = SANDBOX_REQUEST;
#elif FORGE == 4 /* a state that neither side writes */
    CB(SANDBOX_CB_STATE) = 0xDEADBEEFu;
#elif FORGE == 5 /* "returned", while it goes on running */
    CB(SANDBOX_CB_STATE) = SANDBOX_RETURNED;
#elif FORGE == 6 /* a crash report with a made-up signal and address */
    CB(SANDBOX_CB_FAULT_SIGNAL) = 9999;
    CB(SANDBOX_CB_FAULT_CODE) = 0xFFFFFFFFu;
    CB(SANDBOX_CB_FAULT_EIP) = 0x41414141u;
    CB(SANDBOX_CB_STATE) = SANDBOX_CRASHED;
    wake();
    for (;;) {
    } /* as the fault handler would end, so the host reads this report */
#elif FORGE == 7 /* a request whose words change while the host reads them */
    CB(SANDBOX_CB_GATE) = 0;
    CB(SANDBOX_CB_EDX) = 16;
    CB(SANDBOX_CB_STATE) = SANDBOX_REQUEST;
    wake();
    for (int i = 0; i < 200000; ++i) {
        CB(SANDBOX_CB_GATE) = (i & 1) ? 99 : 1;
        CB(SANDBOX_CB_EDX) = (i & 2) ? 0xFFFFFFFFu : 16;
        CB(SANDBOX_CB_ESI) = (i & 4) ? 0 : 0x7FFFFFF0u;
        CB(SANDBOX_CB_EAX) = (i & 8) ? KP_QMX1 : KP_QMX3;
    }
#elif FORGE == 8 /* the helper's "set-up failed", from inside the part */
    CB(SANDBOX_CB_STATE) = SANDBOX_SETUP_FAILED;
    wake();
    for (;;) {
    }
#elif FORGE == 9 /* the exit code of a helper that could not map the window */
    __asm__ volatile("movl $252, %%eax\n movl $2, %%ebx\n int $0x80" ::: "eax", "ebx", "memory");
#endif
    wake();
    for (int i = 0; i < 200; ++i) kp_idle(f);
}
KP_DEFINE_ENTRY(part_main);
