/* A 16-bit relocation against something other than the data selector. */
    .section .text.entry, "ax"
    .globl part_entry
part_entry:
    movw $value, %ax
    lret
    .data
value:
    .long 0

    .section .note.GNU-stack, "", @progbits
