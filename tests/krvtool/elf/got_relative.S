/* Position-independent code: GOT-relative data the loader can't fix up. */
    .section .text.entry, "ax"
    .globl part_entry
part_entry:
    movl value@GOTOFF(%ebx), %eax
    lret
    .data
value:
    .long 0

    .section .note.GNU-stack, "", @progbits
