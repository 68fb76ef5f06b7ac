/* The tiny-model image: everything in the segment of the program segment
   prefix, loaded at offset 100h, the stack after the bss, the heap above
   it up to the end of the segment. */
STACK_BYTES = 4096;
/* The least heap the program runs in: the drawing chooser's full-screen
   window (4000 bytes) and its search area (256), each behind a 2-byte
   header, and the heap's end marker. */
HEAP_LEAST_BYTES = 4002 + 258 + 2;

SECTIONS {
  .text 0x100 : AT(IMAGE_FILE_OFFSET) {
    KEEP(*(.text.start))
    /* Right behind the first jump: the part that stays while the CAD
       program runs, all of it below what goes back to MS-DOS. */
    *(.resident)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __image_end = .;
  .ctors_check (NOLOAD) : { *(.init_array*) *(.ctors*) *(.preinit_array*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  . = ALIGN(16);
  . = . + STACK_BYTES;
  __stack_top = .;
  __image_paragraphs = (__stack_top + 15) / 16;
  __least_paragraphs = (__stack_top + HEAP_LEAST_BYTES + 15) / 16;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

ASSERT(SIZEOF(.ctors_check) == 0, "static constructors would not run: the program must not need any")
ASSERT(__stack_top < 0x10000, "the program outgrows its 64 KiB segment (code, data, bss and a 4 KiB stack)")
