/* clang-format off */
/* This header is assembler, for the .S test parts. */
/* For parts written in assembly: the far pointer of one gate of the StartFrame, made ready on
 * the stack for "lcall *(%esp)". sel and off are the frame offsets of the gate's selector and
 * offset, as ESP points at entry; uses EAX and ECX and 8 bytes of stack. */
.macro push_far_gate sel, off
	movl \off(%esp), %eax
	movzwl \sel(%esp), %ecx
	subl $8, %esp
	movl %eax, 0(%esp)
	movl %ecx, 4(%esp)
.endm
