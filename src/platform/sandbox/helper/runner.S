/* The part's side of the sandbox. The 32-bit runner and the seven gate stubs are kept
 * here as bytes that the helper copies to SANDBOX_RUNNER_PAGE; every absolute address
 * in them is a fixed guest address, so they run only there. */
#include "platform/sandbox/call_numbers.h"
#include "platform/sandbox/control_block.h"

#define CB(off) (SANDBOX_CB + (off))

	.section .rodata.sandbox_runner, "a"
	.globl sandbox_runner_start, sandbox_runner_end
	.code32

/* Wakes the player: the futex word is in a shared mapping, so no private flag. */
.macro wake_player
	movl $SANDBOX_NR32_FUTEX, %eax
	movl $CB(SANDBOX_CB_STATE), %ebx
	movl $SANDBOX_FUTEX_WAKE, %ecx
	movl $1, %edx
	int $0x80
.endm

.macro push_gate n
	pushl $(SANDBOX_RUNNER_PAGE + SANDBOX_GATE_OFFSET(\n))
	pushw $SANDBOX_CODE_SELECTOR
.endm

sandbox_runner_start:
	movl $SANDBOX_DATA_SELECTOR, %eax
	movw %ax, %ds
	movw %ax, %es
	movw %ax, %fs
	movw %ax, %gs
	movw %ax, %ss
	movl CB(SANDBOX_CB_STACK_TOP), %esp
	/* Parts were written for 32-bit Windows processes, whose x87 unit starts at 53-bit
	   precision (control word 0x27F), not at Linux's 64-bit default. */
	fninit
	fldcw SANDBOX_RUNNER_PAGE + (windows_fpu_control - sandbox_runner_start)
	push_gate SANDBOX_IDLE_GATE_4
	push_gate SANDBOX_IDLE_GATE_3
	push_gate SANDBOX_PRESENT_GATE
	push_gate SANDBOX_IDLE_GATE_2
	push_gate SANDBOX_IDLE_GATE_1
	pushl $SANDBOX_TICK_COUNTER
	pushl $SANDBOX_MUSIC_POSITION
	push_gate SANDBOX_MUSIC_GATE
	push_gate SANDBOX_MEMORY_GATE
	movl CB(SANDBOX_CB_ENTRY), %eax
	movl %eax, CB(SANDBOX_CB_FAR_POINTER)
	movw $SANDBOX_CODE_SELECTOR, CB(SANDBOX_CB_FAR_POINTER + 4)
	/* ES, FS and GS hold the data selector, the value of DS, since the top. */
	movl $SANDBOX_INFO_BLOCK_CELL, %esi
	movl $SANDBOX_CODE_SELECTOR, %ebx
	xorl %eax, %eax
	xorl %edi, %edi
	cld
	lcall *CB(SANDBOX_CB_FAR_POINTER)
/* The return point: the part may have left anything in the registers. */
	movl $SANDBOX_DATA_SELECTOR, %eax
	movw %ax, %ds
	movl $SANDBOX_RETURNED, CB(SANDBOX_CB_STATE)
	wake_player
	movl $SANDBOX_NR32_EXIT_GROUP, %eax
	xorl %ebx, %ebx
	int $0x80
	ud2
windows_fpu_control:
	.word 0x027f

.macro result_none
.endm
.macro result_memory
	movl CB(SANDBOX_CB_REPLY_EDX), %edx
	xorl %eax, %eax  /* also clears the carry flag */
.endm
.macro result_music
	movl CB(SANDBOX_CB_REPLY_EAX), %eax
.endm

/* A gate touches only the 40 bytes it saves below the far call's return address. */
.macro gate n, result
	.org SANDBOX_GATE_OFFSET(\n), 0xcc
	pushal
	pushl %fs
	pushl %gs
	movl %eax, CB(SANDBOX_CB_EAX)
	movl %ecx, CB(SANDBOX_CB_ECX)
	movl %edx, CB(SANDBOX_CB_EDX)
	movl %esi, CB(SANDBOX_CB_ESI)
	movl $\n, CB(SANDBOX_CB_GATE)
	movl %esp, CB(SANDBOX_CB_SAVED_AT)
	movl $(SANDBOX_RUNNER_PAGE + (5f - sandbox_runner_start)), %ebp
	jmp compare_state
5:	rdtsc
	movl %eax, CB(SANDBOX_CB_CALL_TSC)
	/* xchg is a full barrier: either the player sees the request before it sleeps, or
	   its waiting flag is visible here. */
	movl $SANDBOX_REQUEST, %eax
	xchgl %eax, CB(SANDBOX_CB_STATE)
	cmpl $0, CB(SANDBOX_CB_PLAYER_WAITING)
	je 0f
	wake_player
0:	rdtsc
	movl %eax, %ecx
1:	cmpl $SANDBOX_REPLY, CB(SANDBOX_CB_STATE)
	je 3f
	pause
	rdtsc
	subl %ecx, %eax
	cmpl CB(SANDBOX_CB_SPIN_COUNTS), %eax
	jb 1b
	movl $1, %eax
	xchgl %eax, CB(SANDBOX_CB_HELPER_WAITING)
2:	cmpl $SANDBOX_REPLY, CB(SANDBOX_CB_STATE)
	je 4f
	movl $SANDBOX_NR32_FUTEX, %eax
	movl $CB(SANDBOX_CB_STATE), %ebx
	movl $SANDBOX_FUTEX_WAIT, %ecx
	movl $SANDBOX_REQUEST, %edx
	xorl %esi, %esi
	int $0x80
	jmp 2b
4:	movl $0, CB(SANDBOX_CB_HELPER_WAITING)
	/* The wait leaves ESP where the pushes put it: the part's registers are right there. */
3:	rdtsc
	movl %eax, CB(SANDBOX_CB_RESUME_TSC)
	popl %gs
	popl %fs
	popal
	\result
	lret
.endm

	gate SANDBOX_MEMORY_GATE, result_memory
	gate SANDBOX_MUSIC_GATE, result_music
	gate SANDBOX_IDLE_GATE_1, result_none
	gate SANDBOX_IDLE_GATE_2, result_none
	gate SANDBOX_PRESENT_GATE, result_memory
	gate SANDBOX_IDLE_GATE_3, result_none
	gate SANDBOX_IDLE_GATE_4, result_none

/* Sets STATE_REPEATS: whether the state at ESP, the gate's saved block and the part's stack
   above it up to STATE_BYTES in all, is the copy kept from the previous call; then makes the copy this call's. Beyond
   the saved block only what lies between ESP and the part stack's top T is read, and only from
   the first Block up: the part may have moved ESP next to the end of its memory. Equal words need no copy, so the copy goes on from the first difference. Uses only
   registers the gate saved; goes back through EBP, without touching the part's stack. */
compare_state:
	cld
	movl $(SANDBOX_SAVED_BYTES / 4), %ecx
	cmpl $SANDBOX_FIRST_BLOCK, %esp
	jb 1f
	movl CB(SANDBOX_CB_STACK_TOP), %eax
	subl %esp, %eax
	cmpl $SANDBOX_GUEST_SIZE, %eax  /* ESP above T */
	ja 1f
	shrl $2, %eax
	cmpl %ecx, %eax
	jb 1f
	movl %eax, %ecx
	cmpl $(SANDBOX_STATE_BYTES / 4), %ecx
	jbe 1f
	movl $(SANDBOX_STATE_BYTES / 4), %ecx
1:	movl %esp, %esi
	movl $CB(SANDBOX_CB_STATE_COPY), %edi
	xorl %eax, %eax
	cmpl %ecx, CB(SANDBOX_CB_STATE_COUNT)
	jne 2f
	repe cmpsl
	je 3f
	subl $4, %esi
	subl $4, %edi
	incl %ecx
	jmp 4f
2:	movl %ecx, CB(SANDBOX_CB_STATE_COUNT)
4:	rep movsl
	jmp 6f
3:	incl %eax
6:	movl %eax, CB(SANDBOX_CB_STATE_REPEATS)
	jmp *%ebp
sandbox_runner_end:

/* The state components XRSTOR puts back in their initial state: x87, SSE, AVX, MPX and
   the AVX-512 registers. Tile data stays out: the kernel traps its first use. */
#define XSTATE_CLEARED 0xff

/* Leaves 64-bit mode for the runner. A part can switch to 64-bit mode itself and read
   every register, so none may hold an address of the helper's: the vector registers and
   the flags are put in their initial state and every general register cleared; the runner
   then loads the ones the entry table names. The far return goes from the part stack's
   top, so RSP holds a guest address too. */
	.text
	.code64
	.globl sandbox_enter_part
	.type sandbox_enter_part, @function
sandbox_enter_part:
	movl $1, %eax
	cpuid
	btl $27, %ecx  /* OSXSAVE */
	jnc 1f
	xorl %ecx, %ecx
	xgetbv
	andl $XSTATE_CLEARED, %eax
	xorl %edx, %edx
	xrstor initial_state(%rip)
	jmp 2f
1:	fxrstor initial_state(%rip)
2:	movl CB(SANDBOX_CB_STACK_TOP), %esp
	pushq $0
	popfq
	xorl %eax, %eax
	xorl %ebx, %ebx
	xorl %ecx, %ecx
	xorl %edx, %edx
	xorl %esi, %esi
	xorl %edi, %edi
	xorl %ebp, %ebp
	xorl %r8d, %r8d
	xorl %r9d, %r9d
	xorl %r10d, %r10d
	xorl %r11d, %r11d
	xorl %r12d, %r12d
	xorl %r13d, %r13d
	xorl %r14d, %r14d
	xorl %r15d, %r15d
	pushq $SANDBOX_CODE_SELECTOR
	pushq $SANDBOX_RUNNER_PAGE
	lretq
	.size sandbox_enter_part, . - sandbox_enter_part

/* An XSAVE area whose header asks for every component's initial state; MXCSR and the x87
   control word as the processor starts them, for FXRSTOR where there is no XSAVE. */
	.section .rodata
	.balign 64
initial_state:
	.word 0x037f
	.zero 22
	.long 0x1f80
	.zero 4096 - 28

	.section .note.GNU-stack, "", @progbits
