/* Parts that wait for the clock as demos do: they call a gate again at once, for ever. The
   test ends them from inside a gate. Each is copied to the start of a Block. */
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

	.section .note.GNU-stack, "", @progbits
