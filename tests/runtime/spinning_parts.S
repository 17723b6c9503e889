/* Parts that wait for the clock as demos do: they call a gate again at once, for ever. The
   test ends them from inside a gate. Each is copied to the start of a Block. */
	.section .rodata.spinning_parts, "a"
	.code32
	.globl spin_on_idle_gate, spin_on_idle_gate_end
	.globl spin_on_music_query, spin_on_music_query_end

/* The first IdleGate (frame offsets 28 / 30). */
spin_on_idle_gate:
	movl 30(%esp), %eax
	movzwl 28(%esp), %ecx
	subl $8, %esp
	movl %eax, 0(%esp)
	movl %ecx, 4(%esp)
1:	lcall *(%esp)
	jmp 1b
spin_on_idle_gate_end:

/* The MusicGate (frame offsets 14 / 16) asked "QMX3". */
spin_on_music_query:
	movl 16(%esp), %eax
	movzwl 14(%esp), %ecx
	subl $8, %esp
	movl %eax, 0(%esp)
	movl %ecx, 4(%esp)
1:	movl $0x514D5833, %eax
	lcall *(%esp)
	jmp 1b
spin_on_music_query_end:

	.section .note.GNU-stack, "", @progbits
