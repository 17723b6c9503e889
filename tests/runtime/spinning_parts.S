/* Parts that wait for the clock as demos do: they call a gate again at once, for ever; and
   parts that work between their calls. The tests end them from inside a gate. Each is copied
   to the start of a Block. */
#include "support/far_gate.h"

	.section .rodata.spinning_parts, "a"
	.code32
	.globl spin_on_idle_gate, spin_on_idle_gate_end
	.globl spin_on_music_query, spin_on_music_query_end

/* The first IdleGate (frame offsets 28 / 30). */
spin_on_idle_gate:
	push_far_gate 28, 30
1:	lcall *(%esp)
	jmp 1b
spin_on_idle_gate_end:

/* The MusicGate (frame offsets 14 / 16) asked "QMX3". */
spin_on_music_query:
	push_far_gate 14, 16
1:	movl $0x514D5833, %eax
	lcall *(%esp)
	jmp 1b
spin_on_music_query_end:

/* Parts that work briefly between their calls, some 1000 turns of a loop (0.2 to 0.5 us),
   each keeping its progress in another place: a register, a local at the top of its stack, a
   local 1 KiB up the stack (with every register the same at each call in the last two). */
	.globl work_in_register, work_in_register_end
	.globl work_before_music_query, work_before_music_query_end
	.globl work_on_stack, work_on_stack_end
	.globl work_deep_in_stack, work_deep_in_stack_end

.macro work turns=1000
	movl $\turns, %ecx
2:	decl %ecx
	jnz 2b
.endm

work_in_register:
	push_far_gate 28, 30
	xorl %ebx, %ebx
1:	work
	incl %ebx
	lcall *(%esp)
	jmp 1b
work_in_register_end:

work_before_music_query:
	push_far_gate 14, 16
	xorl %ebx, %ebx
1:	work
	incl %ebx
	movl $0x514D5833, %eax
	lcall *(%esp)
	jmp 1b
work_before_music_query_end:

work_on_stack:
	push_far_gate 28, 30
	pushl $0
1:	work
	incl (%esp)
	lcall *4(%esp)
	jmp 1b
work_on_stack_end:

work_deep_in_stack:
	push_far_gate 28, 30
	subl $1024, %esp
	movl $0, 1020(%esp)
1:	work
	incl 1020(%esp)
	lcall *1024(%esp)
	jmp 1b
work_deep_in_stack_end:

	.section .note.GNU-stack, "", @progbits
