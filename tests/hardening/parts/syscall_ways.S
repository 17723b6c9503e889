/* Every way a 32-bit part could reach the kernel. Each takes (nr, a, b, c) as cdecl
 * arguments and gives the kernel's answer in EAX, should the call ever come back. */
    .text

/* Prologue: arguments into EAX, EBX, ECX, EDX; EBX, ESI, EDI and EBP kept. */
.macro load_args
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 8(%ebp), %eax
    movl 12(%ebp), %ebx
    movl 16(%ebp), %ecx
    movl 20(%ebp), %edx
.endm

.macro leave_args
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
.endm

    .globl way_int80
way_int80:
    load_args
    int $0x80
    leave_args

/* As the 32-bit vDSO does it: ECX, EDX and EBP on the stack, EBP pointing at them. */
    .globl way_sysenter
way_sysenter:
    load_args
    pushl %ecx
    pushl %edx
    pushl %ebp
    movl %esp, %ebp
    sysenter
    popl %ebp
    popl %edx
    popl %ecx
    leave_args

/* SYSCALL from 32-bit code: the second argument travels in EBP. */
    .globl way_syscall32
way_syscall32:
    load_args
    pushl %ebp
    movl %ecx, %ebp
    syscall
    popl %ebp
    leave_args

/* Far jump to the 64-bit code selector; the 64-bit code makes the call with the x86-64
 * convention (RDI, RSI, RDX) and comes back with a 32-bit far return. */
    .globl way_far64_syscall
way_far64_syscall:
    load_args
    movl %ebx, %edi
    movl %ecx, %esi
    pushl $0x23
    pushl $1f
    ljmp $0x33, $code64_syscall
1:  leave_args

/* The same jump, then the 32-bit table through INT 0x80 from 64-bit code. */
    .globl way_far64_int80
way_far64_int80:
    load_args
    pushl $0x23
    pushl $2f
    ljmp $0x33, $code64_int80
2:  leave_args

/* 64-bit code, as bytes: this file is assembled as 32-bit code. */
code64_syscall:
    .byte 0x89, 0xC0   /* mov %eax, %eax: clears the upper halves */
    .byte 0x89, 0xFF   /* mov %edi, %edi */
    .byte 0x89, 0xF6   /* mov %esi, %esi */
    .byte 0x89, 0xD2   /* mov %edx, %edx */
    .byte 0x0F, 0x05   /* syscall */
    .byte 0xCB         /* lret: 32-bit offset and selector */
code64_int80:
    .byte 0xCD, 0x80   /* int $0x80 */
    .byte 0xCB         /* lret */

    .section .note.GNU-stack, "", @progbits
