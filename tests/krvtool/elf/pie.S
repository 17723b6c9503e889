/* Position-independent code linked as a PIE. */
    .text
    .globl part_entry
part_entry:
    lret
    .section .note.GNU-stack, "", @progbits
