/* Code parts for the sandbox benchmarks, copied to the start of a Block. */
#include "support/far_gate.h"

	.section .rodata.bench_parts, "a"
	.code32
	.globl bench_part_return, bench_part_return_end
	.globl bench_part_idle_loop, bench_part_idle_loop_end
	.globl bench_part_counting_loop, bench_part_counting_loop_end
	.globl bench_part_working_loop, bench_part_working_loop_end
	.globl bench_part_call_and_return, bench_part_call_and_return_end

bench_part_return:
	lret
bench_part_return_end:

/* Calls the first IdleGate for ever; the benchmark ends it. */
bench_part_idle_loop:
	push_far_gate 28, 30
1:	lcall *(%esp)
	jmp 1b
bench_part_idle_loop_end:

/* The same, but the part moves its tick counter before every call: something changed, so the
   player answers at once, as it does for a part that is busy between its calls. */
bench_part_counting_loop:
	movl 24(%esp), %edx
	push_far_gate 28, 30
1:	incl (%edx)
	lcall *(%esp)
	jmp 1b
bench_part_counting_loop_end:

/* Calls the first IdleGate after every 300 000 turns of a loop (about 100 us), long enough
   that both sides have stopped spinning and sleep. */
bench_part_working_loop:
	push_far_gate 28, 30
1:	movl $300000, %ecx
2:	decl %ecx
	jnz 2b
	lcall *(%esp)
	jmp 1b
bench_part_working_loop_end:

/* Calls the first IdleGate once, then returns. */
bench_part_call_and_return:
	push_far_gate 28, 30
	lcall *(%esp)
	addl $8, %esp
	lret
bench_part_call_and_return_end:

	.section .note.GNU-stack, "", @progbits
