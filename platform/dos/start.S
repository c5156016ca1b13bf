/* Start-up code of the .COM programs. DOS enters at offset 0x100 with
   CS = DS = ES = SS = the PSP segment. The compiled code addresses its stack
   through the full ESP and assumes DS = ES = SS throughout. */
        .code16

/* The compiled code needs a 386 or later; an 8086 or a 286 would run off at
   its first 32-bit instruction. So the processor is tested first, with code
   that any 8086 runs: everything from _start up to cpu_is_386 uses only
   8086 instructions (no 32-bit registers or prefixes, no 186 forms such as
   a push of an immediate or a shift by a count, no 0Fh opcodes, so also no
   conditional jumps further than 127 bytes). A test reads that range back
   from the linked programs and checks it.

   The test reads bits 12 to 15 of FLAGS back after trying to change them:
   - 8086, 8088, 80186: bits 12 to 15 always read as 1;
   - 80286 in real mode: bits 12 to 15 always read as 0;
   - 80386 and later: bits 12 to 14 (IOPL and NT) can be set in real mode.
   DOSBox emulates a 386 or later. Test builds define SIMULATE_8086 or
   SIMULATE_80286 to make each read-back give what that processor gives,
   so that the refusal branch can run there too. */
.macro read_flags_into_ax
        pushf
        popw    %ax
#if defined(SIMULATE_8086)
        orw     $0xF000, %ax
#elif defined(SIMULATE_80286)
        andw    $0x0FFF, %ax
#endif
.endm

        .section .startup, "ax"
        .globl _start
_start:
        cld
        read_flags_into_ax
        movw    %ax, %cx                /* the flags as DOS gave them */
        andw    $0x0FFF, %ax            /* try to clear bits 12 to 15 */
        pushw   %ax
        popf
        read_flags_into_ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      below_386               /* they stayed set: 8086 or 80186 */
        movw    %cx, %ax
        orw     $0x7000, %ax            /* try to set bits 12 to 14 */
        pushw   %ax
        popf
        read_flags_into_ax
        pushw   %cx                     /* put the flags back as they were */
        popf
        testw   $0x7000, %ax
        jnz     cpu_is_386              /* they could be set: 386 or later */
below_386:
        movb    $0x09, %ah              /* write the $-terminated text at DS:DX */
        movw    $below_386_text, %dx
        int     $0x21
        movw    $0x4C01, %ax            /* end with status 1 */
        int     $0x21

/* From here on 386 instructions may be used. */
cpu_is_386:
        /* The program needs its whole 64 KiB segment (code, data, the
           browse buffer and the stack). PSP offset 2 holds the segment just
           past the memory DOS gave it. */
        movw    0x02, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $0x1000, %ax
        jb      out_of_memory
        cli
        movl    $0xFFFC, %esp           /* all of ESP, just below 64 KiB */
        sti
        /* DOS does not clear memory, and .bss is not in the image. */
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        calll   dosMain                 /* returns the exit status in AL */
exit:
        movb    $0x4C, %ah
        int     $0x21

out_of_memory:
        movb    $0x09, %ah
        movw    $out_of_memory_text, %dx
        int     $0x21
        movb    outOfMemoryExitStatus, %al   /* each program says which */
        jmp     exit

out_of_memory_text:
        .ascii  "\r\nOut of memory\r\n$"

        .section .rodata
below_386_text:
        .ascii  "This program requires an 80386 or later processor\r\n$"

/* Exit status after "Out of memory": 1 unless the program defines its own. */
        .weak   outOfMemoryExitStatus
outOfMemoryExitStatus:
        .byte   1

        .section .note.GNU-stack, "", @progbits
