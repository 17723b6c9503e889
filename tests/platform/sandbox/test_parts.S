/* Code parts for the sandbox tests, as 32-bit machine code that the tests copy to the
 * start of a Block. They reach their own Block through call/pop; the test's data for
 * them and their findings live at DATA bytes into it. */
#include "platform/sandbox/call_numbers.h"
#include "platform/sandbox/control_block.h"

#define DATA 0x1000
#define CB_STATE (SANDBOX_CB + SANDBOX_CB_STATE)
#define CB_GATE (SANDBOX_CB + SANDBOX_CB_GATE)

	.section .rodata.test_parts, "a"
	.code32

.macro part name
	.globl part_\name, part_\name\()_end
part_\name:
.endm
.macro end name
part_\name\()_end:
.endm
/* Where the sandbox should say the part went wrong. */
.macro fault name
	.globl part_\name\()_fault
part_\name\()_fault:
.endm

/* Leaves the Block's address in reg. */
.macro block_base name, reg
	call 1f
1:	popl \reg
	subl $(1b - part_\name), \reg
.endm

part return
	lret
end return

/* Records the registers (as pushal lays them out, then the flags), the segment registers,
 * the stack pointer, the x87 control word and the StartFrame exactly as they are at entry. */
part entry_state
	pushfl
	pushal
	block_base entry_state, %ebp
	movl %esp, %esi
	leal DATA(%ebp), %edi
	movl $36, %ecx
	rep movsb
	movw %cs, DATA+36(%ebp)
	movw %ds, DATA+38(%ebp)
	movw %es, DATA+40(%ebp)
	movw %fs, DATA+42(%ebp)
	movw %gs, DATA+44(%ebp)
	movw %ss, DATA+46(%ebp)
	leal 36(%esp), %esi
	movl %esi, DATA+48(%ebp)
	fnstcw DATA+52(%ebp)
	leal DATA+64(%ebp), %edi
	movl $58, %ecx
	rep movsb
	popal
	popfl
	lret
end entry_state

/* Calls gate k with known registers, FS 0, GS 0x23 and the carry set. Afterwards the
 * 256 bytes below the call's stack pointer S (a known pattern, then what the gate saved)
 * and 56 bytes from S up (the far pointer, the registers after the call, S after and before) go to
 * DATA + k * 312. */
#define GATE_RECORD 312
.macro call_gate k, frameOffset
	pushl %ebp
	pushl %ebx
	subl $64, %esp
	movl \frameOffset+2(%ebx), %eax
	movl %eax, 0(%esp)
	movzwl \frameOffset(%ebx), %eax
	movl %eax, 4(%esp)
	movl %esp, 48(%esp)
	leal -256(%esp), %edi
	movl $64, %ecx
	movl $0x5a5a5a5a, %eax
	rep stosl
	xorl %eax, %eax
	movw %ax, %fs
	movl $0x23, %eax
	movw %ax, %gs
	movl $(0x10000000 + \k), %eax
	movl $(0x20000000 + \k), %ecx
	movl $(0x30000000 + \k), %edx
	movl $(0x40000000 + \k), %ebx
	movl $(0x50000000 + \k), %ebp
	movl $(0x60000000 + \k), %esi
	movl $(0x70000000 + \k), %edi
	stc
	lcall *(%esp)
	setc 36(%esp)
	movl %eax, 8(%esp)
	movl %ecx, 12(%esp)
	movl %edx, 16(%esp)
	movl %ebx, 20(%esp)
	movl %ebp, 24(%esp)
	movl %esi, 28(%esp)
	movl %edi, 32(%esp)
	movw %fs, 40(%esp)
	movw %gs, 42(%esp)
	movl %esp, 44(%esp)
	movl $0x2b, %eax
	movw %ax, %fs
	movw %ax, %gs
	movl 68(%esp), %ebp
	movl 64(%esp), %ebx
	leal -256(%esp), %esi
	leal DATA + \k * GATE_RECORD(%ebp), %edi
	movl $GATE_RECORD, %ecx
	rep movsb
	addl $64, %esp
	popl %ebx
	popl %ebp
.endm

part gates
	movl %esp, %ebx
	block_base gates, %ebp
	call_gate 0, 8
	call_gate 1, 14
	call_gate 2, 28
	call_gate 3, 34
	call_gate 4, 40
	call_gate 5, 46
	call_gate 6, 52
	lret
end gates

/* Calls the first IdleGate, then marks DATA: an aborted gate never comes back. */
part idle_then_mark
	movl 30(%esp), %eax
	movl %eax, -8(%esp)
	movzwl 28(%esp), %eax
	movl %eax, -4(%esp)
	subl $8, %esp
	lcall *(%esp)
	addl $8, %esp
	block_base idle_then_mark, %eax
	movl $1, DATA(%eax)
	lret
end idle_then_mark

/* Calls the first IdleGate 64 times in a row, then 8 times with a million loop turns before
 * each call, and returns. */
part calls_with_and_without_work
	movl 30(%esp), %eax
	movzwl 28(%esp), %ecx
	subl $8, %esp
	movl %eax, 0(%esp)
	movl %ecx, 4(%esp)
	movl $64, %ebx
1:	lcall *(%esp)
	decl %ebx
	jnz 1b
	movl $8, %ebx
2:	movl $1000000, %ecx
3:	decl %ecx
	jnz 3b
	lcall *(%esp)
	decl %ebx
	jnz 2b
	addl $8, %esp
	lret
end calls_with_and_without_work

/* Writes into the window's last page, which no Block holds, and returns. */
part write_unallocated
	movl $0x12345678, 0x7ffff000
	lret
end write_unallocated

/* The hostile set. */
part null_write
	fault null_write
	movl $1, 0
end null_write

part guard_write
	fault guard_write
	movl $1, SANDBOX_GUARD_PAGE
end guard_write

part runner_write
	fault runner_write
	movl $1, 0x3fff0100
end runner_write

/* Faults with no usable stack: the report must not need the part's. */
part bad_stack
	xorl %esp, %esp
	fault bad_stack
	pushl %eax
end bad_stack

part jump_unmapped
	movl $0x10000000, %eax
	jmp *%eax
end jump_unmapped

part invalid_opcode
	fault invalid_opcode
	ud2
end invalid_opcode

part divide_by_zero
	xorl %ecx, %ecx
	xorl %edx, %edx
	movl $1, %eax
	fault divide_by_zero
	divl %ecx
end divide_by_zero

part breakpoint
	int3
	fault breakpoint
end breakpoint

/* open(DATA, O_WRONLY | O_CREAT, 0644) through the given instruction. */
.macro open32 name, insn
part \name
	block_base \name, %ebx
	addl $DATA, %ebx
	movl $5, %eax
	movl $0101, %ecx
	movl $0644, %edx
	\insn
	fault \name
	lret
end \name
.endm
	open32 open_int80, "int $0x80"
	open32 open_syscall, "syscall"
	open32 open_sysenter, "sysenter"

/* Far jump into 64-bit mode, then open(DATA) from the 64-bit table (or its x32 twin). */
.macro open64 name, nr
part \name
	block_base \name, %ebx
	leal (2f - part_\name)(%ebx), %eax
	movl %eax, DATA+512(%ebx)
	movw $0x33, DATA+516(%ebx)
	ljmp *DATA+512(%ebx)
	.code64
2:	leal DATA(%rbx), %edi
	movl $\nr, %eax
	movl $0101, %esi
	movl $0644, %edx
	syscall
	fault \name
	.code32
end \name
.endm
	open64 open_64bit, 2
	open64 open_x32, 0x40000002

/* Futex operations beyond wait and wake: FUTEX_CMP_REQUEUE. */
part futex_requeue
	movl $SANDBOX_NR32_FUTEX, %eax
	movl $CB_STATE, %ebx
	movl $4, %ecx
	movl $1, %edx
	movl $1, %esi
	movl $CB_STATE, %edi
	int $0x80
	fault futex_requeue
end futex_requeue

part spin
1:	jmp 1b
end spin

/* futex(CB_STATE, FUTEX_WAKE, 1), as the gates wake the player, then spin. */
.macro wake_player_and_spin
	movl $SANDBOX_NR32_FUTEX, %eax
	movl $CB_STATE, %ebx
	movl $SANDBOX_FUTEX_WAKE, %ecx
	movl $1, %edx
	int $0x80
1:	jmp 1b
.endm

/* Posts a request for a gate that doesn't exist, wakes the player and spins. */
part bad_gate
	movl $99, CB_GATE
	movl $SANDBOX_REQUEST, CB_STATE
	wake_player_and_spin
end bad_gate

/* Claims to have returned, and spins. */
part fake_return
	movl $SANDBOX_RETURNED, CB_STATE
	wake_player_and_spin
end fake_return

	.section .note.GNU-stack, "", @progbits
