/* What leave_traces.c writes and look_for_traces.c looks for. */
#ifndef TRACES_H
#define TRACES_H

#define TRACES_PAGE SANDBOX_GUEST_BASE
#define TRACES_PAGE_SIZE 4096u
#define TRACES_MARK 0x7Au

/* The words the sandbox itself uses while the part runs. */
static inline int traces_in_control_block(uint32_t at) {
    return at >= SANDBOX_CB - TRACES_PAGE && at < SANDBOX_CB - TRACES_PAGE + SANDBOX_CB_SIZE;
}

#endif
