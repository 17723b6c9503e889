/* Code parts for the sandbox benchmarks, copied to the start of a Block. */
	.section .rodata.bench_parts, "a"
	.code32
	.globl bench_part_return, bench_part_return_end
	.globl bench_part_idle_loop, bench_part_idle_loop_end

bench_part_return:
	lret
bench_part_return_end:

/* Calls the first IdleGate for ever; the benchmark ends it. */
bench_part_idle_loop:
	movl 30(%esp), %eax
	movzwl 28(%esp), %ecx
	subl $8, %esp
	movl %eax, 0(%esp)
	movl %ecx, 4(%esp)
1:	lcall *(%esp)
	jmp 1b
bench_part_idle_loop_end:

	.section .note.GNU-stack, "", @progbits
