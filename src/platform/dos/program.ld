/* A DOS program in one 64 KiB segment that starts with the PSP: an .EXE whose
   32-byte header asks the loader for CS = SS = the PSP's segment, IP = 100h
   and just enough memory for the whole segment, so that the image runs
   exactly as a .COM file would, and a second program can still be started
   beside it. Code and data start at 100h; the heap follows them, the stack
   sits at the top with STACK_RESERVE bytes kept for it. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_RESERVE = DEFINED(STACK_RESERVE) ? STACK_RESERVE : 0x1000;
IMAGE_LIMIT = DEFINED(IMAGE_LIMIT) ? IMAGE_LIMIT : 0x8000;
__stack_top = 0xFFFE;

SECTIONS
{
  .header 0xE0 : {
    SHORT(0x5A4D)                              /* "MZ" */
    SHORT(__file_size % 512)                   /* bytes in the last page */
    SHORT((__file_size + 511) / 512)           /* pages */
    SHORT(0)                                   /* relocations */
    SHORT(2)                                   /* header paragraphs */
    SHORT(__paragraphs_after)                  /* least memory after the image */
    SHORT(__paragraphs_after)                  /* and no more */
    SHORT(0xFFF0)                              /* SS: the PSP, 10h paragraphs below */
    SHORT(__stack_top)                         /* SP */
    SHORT(0)                                   /* checksum */
    SHORT(0x100)                               /* IP */
    SHORT(0xFFF0)                              /* CS: the PSP */
    SHORT(0x1C)                                /* relocation table */
    SHORT(0)                                   /* overlay */
    LONG(0)
  }
  .text 0x100 : {
    *(.text.start)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  /* The start-up code runs no static constructors: there must be none. */
  .init_array : {
    __init_array_start = .;
    KEEP(*(.init_array .init_array.* .ctors .ctors.*))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

__file_size = __image_end - 0xE0;
__paragraphs_after = (0x10000 - __image_end + 15) / 16;
__heap_end = __stack_top - STACK_RESERVE;
ASSERT(__bss_end + 0x400 <= __heap_end, "code, data and stack do not fit in 64 KiB")
ASSERT(__init_array_end == __init_array_start, "a static constructor, which the start-up code does not run")
ASSERT(__file_size <= IMAGE_LIMIT, "the program file is larger than allowed")
