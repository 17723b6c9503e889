/* A code part: linked at address 0, entry point first; .bss is part of the image's
   memory but not of its program bytes. */
ENTRY(part_entry)
/* A 16-bit relocation against this symbol becomes the host's data selector. */
__kp_data_selector = 0;
SECTIONS
{
  . = 0;
  .text : { *(.text.entry) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss : { *(.bss .bss.*) *(COMMON) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
