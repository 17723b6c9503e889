/* The work of the hold benchmark: turns of a loop, then one unit of progress, as a part between
   gate calls and as a native function. */
#include "support/far_gate.h"

.macro work_unit turns
	movl \turns, %ecx
2:	decl %ecx
	jnz 2b
	incl %ebx
.endm

	.section .rodata.hold_parts, "a"
	.code32
	.globl hold_part_idle, hold_part_idle_end
	.globl hold_part_music, hold_part_music_end
	.globl hold_part_wait, hold_part_wait_end
	.globl hold_part_wait_music, hold_part_wait_music_end

/* A unit of work, then the first IdleGate, for ever. The turns a unit takes lie at T, just
   above the StartFrame (58 bytes at entry). */
hold_part_idle:
	movl 58(%esp), %ebp
	push_far_gate 28, 30
	xorl %ebx, %ebx
1:	work_unit %ebp
	lcall *(%esp)
	jmp 1b
hold_part_idle_end:

/* The same with a music position query. */
hold_part_music:
	movl 58(%esp), %ebp
	push_far_gate 14, 16
	xorl %ebx, %ebx
1:	work_unit %ebp
	movl $0x514D5833, %eax
	lcall *(%esp)
	jmp 1b
hold_part_music_end:

/* Waits: the first IdleGate again and again, nothing in between. */
hold_part_wait:
	push_far_gate 28, 30
1:	lcall *(%esp)
	jmp 1b
hold_part_wait_end:

/* Waits on the music position: "QMX3" again and again. */
hold_part_wait_music:
	push_far_gate 14, 16
1:	movl $0x514D5833, %eax
	lcall *(%esp)
	jmp 1b
hold_part_wait_music_end:

/* The same units natively: hold_native_work(units, turns). */
	.text
	.code64
	.globl hold_native_work
	.type hold_native_work, @function
hold_native_work:
	pushq %rbx
	xorl %ebx, %ebx
	movl %esi, %r8d
1:	work_unit %r8d
	decq %rdi
	jnz 1b
	movl %ebx, %eax
	popq %rbx
	ret
	.size hold_native_work, . - hold_native_work

	.section .note.GNU-stack, "", @progbits
