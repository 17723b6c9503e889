/* Every relocation an image may carry: absolute addresses in code and data, the data
   selector, a relative call; the entry point not at 0; a .bss beyond the program bytes. */
    .text
helper:
    ret
    .section .text.entry, "ax"
    .globl part_entry
    nop
    nop
part_entry:
    movl $table, %eax            /* R_386_32 in code */
    movw $__kp_data_selector, %cx  /* R_386_16 against the selector */
    call helper                  /* R_386_PC32: none */
    lret
    .data
    .long 0x11111111
table:
    .long helper                 /* R_386_32 in data */
    .long part_entry
    .bss
    .space 5000

    .section .note.GNU-stack, "", @progbits
