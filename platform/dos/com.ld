/* A tiny-model .COM image (linked as ELF, so that unused sections can be
   dropped, then copied out as a flat binary): one 64 KiB segment for code, data, .bss and the
   stack, loaded by DOS at offset 0x100 behind the PSP. Text comes first
   because DOS starts the program at its first byte. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

/* The stack's 4 KiB below 64 KiB. While a packed program is unpacked, its
   compressed bytes lie just below this floor. */
__stack_floor = 0xF000;

SECTIONS
{
  . = 0x100;
  /* The start-up code, with all it uses before the program is unpacked
     (which packing leaves as it is): the exit status after "Out of memory"
     is one of those. */
  .startup : { KEEP(*(.startup)) *(.rodata.outOfMemoryExitStatus) }
  __startup_end = .;
  .text : { *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  /* Not part of the image: the start-up code zeroes it. */
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) . = ALIGN(2); __bss_end = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.dtors*) *(.fini_array*) }
}

/* The start-up code calls no constructors: every global is constant-initialised. */
ASSERT(SIZEOF(.init_array) == 0, "a global needs a constructor; make it constexpr")
/* Leave at least 4 KiB for the stack, which starts just below 64 KiB. */
ASSERT(__bss_end <= __stack_floor, "program, data and .bss leave too little room for the stack")
