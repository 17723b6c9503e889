/* At entry, before anything else runs, goes to 64-bit mode and keeps every register a
 * part can read there: the 64-bit general registers, the flags, the vector registers and,
 * where there are any, the AVX and AVX-512 ones. Then back to 32-bit mode and into the
 * SDK's entry; entry_registers64.c judges what was kept. */
#define KEPT_GENERAL 0     /* rax rbx rcx rdx rsi rdi rbp rsp r8 .. r15, rflags */
#define KEPT_XMM 136       /* xmm0 .. xmm15 */
#define KEPT_YMM_HIGH 392  /* the upper halves of ymm0 .. ymm15 */
#define KEPT_ZMM_HIGH 648  /* the upper halves of zmm0 .. zmm15 */
#define KEPT_ZMM16 1160    /* zmm16 .. zmm31 */
#define KEPT_MASKS 2184    /* k0 .. k7 */
#define KEPT_KINDS 2248    /* 1: the AVX parts were kept, 2: the AVX-512 parts too */

    .section .text.entry, "ax"
    .globl part_entry
    .code32
part_entry:
    ljmp $0x33, $to64
    .code64
to64:
    movq %rax, kept + 0(%rip)
    movq %rbx, kept + 8(%rip)
    movq %rcx, kept + 16(%rip)
    movq %rdx, kept + 24(%rip)
    movq %rsi, kept + 32(%rip)
    movq %rdi, kept + 40(%rip)
    movq %rbp, kept + 48(%rip)
    movq %rsp, kept + 56(%rip)
    movq %r8, kept + 64(%rip)
    movq %r9, kept + 72(%rip)
    movq %r10, kept + 80(%rip)
    movq %r11, kept + 88(%rip)
    movq %r12, kept + 96(%rip)
    movq %r13, kept + 104(%rip)
    movq %r14, kept + 112(%rip)
    movq %r15, kept + 120(%rip)
    pushfq
    popq kept + 128(%rip)
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    movdqu %xmm\n, kept + KEPT_XMM + 16 * \n(%rip)
    .endr
    movl $1, %eax
    cpuid
    andl $0x18000000, %ecx     /* AVX and OSXSAVE */
    cmpl $0x18000000, %ecx
    jne done
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    vextractf128 $1, %ymm\n, kept + KEPT_YMM_HIGH + 16 * \n(%rip)
    .endr
    movl $1, kept + KEPT_KINDS(%rip)
    xorl %ecx, %ecx
    xgetbv
    andl $0xe0, %eax           /* the AVX-512 state enabled */
    cmpl $0xe0, %eax
    jne done
    movl $7, %eax
    xorl %ecx, %ecx
    cpuid
    btl $16, %ebx              /* AVX512F */
    jnc done
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    vextracti64x4 $1, %zmm\n, kept + KEPT_ZMM_HIGH + 32 * \n(%rip)
    .endr
    .irp n, 16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    vmovdqu64 %zmm\n, kept + KEPT_ZMM16 + 64 * (\n - 16)(%rip)
    .endr
    .irp n, 0,1,2,3,4,5,6,7
    kmovw %k\n, kept + KEPT_MASKS + 8 * \n(%rip)
    .endr
    movl $2, kept + KEPT_KINDS(%rip)
done:
    /* Back with the registers the part was entered with that matter to the SDK's entry. */
    movq kept + 32(%rip), %rsi
    movq kept + 8(%rip), %rbx
    movq kept + 40(%rip), %rdi
    movq kept + 48(%rip), %rbp
    pushq $0x23
    leaq to32(%rip), %rax
    pushq %rax
    xorl %eax, %eax
    lretq
    .code32
to32:
    jmp sdk_entry

    .bss
    .balign 64
    .globl kept
kept:
    .space 2256

    .section .note.GNU-stack, "", @progbits
