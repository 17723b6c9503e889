/* A code part: linked at address 0, entry point first, then read-only data; writable data
   on the next page. .bss is part of the image's memory but not of its program bytes. */
ENTRY(part_entry)
/* A 16-bit relocation against this symbol becomes the host's data selector. */
__kp_data_selector = 0;
SECTIONS
{
  . = 0;
  .text : { *(.text.entry) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  /* Writable data starts on a page of its own. Parts are loaded at a page boundary, so it
     never shares a page with code: a store there would make the processor throw away the
     instructions it fetched from that page (a self-modifying-code clear), some hundred
     cycles each time a part writes a global. */
  . = ALIGN(4096);
  .data : { *(.data .data.*) }
  .bss : { *(.bss .bss.*) *(COMMON) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
