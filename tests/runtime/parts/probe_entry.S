/* Keeps the entry registers, then runs part_main(frame, infoBlockCell) as the SDK's entry does. */
    .section .text.entry, "ax"
    .globl part_entry
part_entry:
    movl %eax, entry_eax
    movl %ebx, entry_ebx
    movl %esi, entry_esi
    movl %edi, entry_edi
    movl %esp, entry_esp
    movw %cs, entry_cs
    movw %ds, entry_ds
    movw %es, entry_es
    movw %fs, entry_fs
    movw %gs, entry_gs
    movw %ss, entry_ss
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    andl $-16, %esp
    subl $8, %esp
    pushl %esi
    leal 4(%ebp), %eax
    pushl %eax
    call part_main
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    lret

    .text
    .globl probe_gate
/* void probe_gate(const GatePointer *gate, const GateRegs *in, GateRegs *out) */
probe_gate:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movw (%eax), %cx            /* selector first in the frame ... */
    movw %cx, far_target + 4
    movl 2(%eax), %ecx          /* ... then the offset */
    movl %ecx, far_target
    movl 28(%esp), %ecx
    movl %ecx, out_regs
    movl 24(%esp), %eax
    movw 28(%eax), %fs
    movw 32(%eax), %gs
    movl 4(%eax), %ebx
    movl 8(%eax), %ecx
    movl 12(%eax), %edx
    movl 16(%eax), %esi
    movl 20(%eax), %edi
    movl 24(%eax), %ebp
    pushl 36(%eax)
    movl 0(%eax), %eax
    movl %esp, esp_before
    addl $4, esp_before         /* as it will be after the popfl */
    popfl
    lcall *far_target
    pushfl
    pushl %eax
    movl out_regs, %eax
    popl 0(%eax)
    popl 36(%eax)
    movl %ebx, 4(%eax)
    movl %ecx, 8(%eax)
    movl %edx, 12(%eax)
    movl %esi, 16(%eax)
    movl %edi, 20(%eax)
    movl %ebp, 24(%eax)
    movl $0, 28(%eax)
    movl $0, 32(%eax)
    movw %fs, 28(%eax)
    movw %gs, 32(%eax)
    movl %esp, %ecx
    subl esp_before, %ecx
    movl %ecx, 40(%eax)
    movw %ds, %cx
    movw %cx, %fs
    movw %cx, %gs
    cld
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .bss
    .align 4
far_target: .space 8
out_regs: .space 4
esp_before: .space 4
    .globl entry_eax, entry_ebx, entry_esi, entry_edi, entry_esp
    .globl entry_cs, entry_ds, entry_es, entry_fs, entry_gs, entry_ss
entry_eax: .space 4
entry_ebx: .space 4
entry_esi: .space 4
entry_edi: .space 4
entry_esp: .space 4
entry_cs: .space 2
entry_ds: .space 2
entry_es: .space 2
entry_fs: .space 2
entry_gs: .space 2
entry_ss: .space 2

    .section .note.GNU-stack, "", @progbits
