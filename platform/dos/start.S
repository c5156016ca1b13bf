/* Start-up code of the .COM programs. DOS enters at offset 0x100 with
   CS = DS = ES = SS = the PSP segment. The compiled code addresses its stack
   through the full ESP and assumes DS = ES = SS throughout. */
        .code16

/* The compiled code needs a 386 or later; an 8086 or a 286 would run off at
   its first 32-bit instruction. So the processor is tested first, with code
   that any 8086 runs: everything from _start up to cpu_is_386, but for
   the text at damaged_text, uses only 8086 instructions (no 32-bit
   registers or prefixes, no 186 forms such as a push of an immediate or a
   shift by a count, no 0Fh opcodes, so also no conditional jumps further
   than 127 bytes). A test reads that range back from the linked programs
   and checks it.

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

/* The next flag of the packed stream into CF (see unpack). */
.macro next_flag
        addb    %dl, %dl
        jnz     .Lflag_ready\@
        movb    (%si), %dl              /* DL was the end marker: the next byte */
        incw    %si
        adcb    %dl, %dl                /* with a new end marker (CF was 1) */
.Lflag_ready\@:
.endm

        .section .startup, "ax"
        .globl _start
_start:
        cld
/* The whole file first, before anything of it runs: a file that DOS
   loaded only in part (cut short, or damaged) would run off into whatever
   memory holds behind the part it loaded. The packer writes the file's
   length behind these two instructions and the sum of those bytes into
   them (see unpack for the sum); a file without them (written unpacked)
   is not checked. Only a file cut inside the check itself, its refusal
   and the refusal's text, up to file_checked, cannot be refused: what was
   cut off would run as whatever memory holds behind it. The check is plain
   8086 code (the text aside), so it runs before the processor check, and
   the refusal on an older processor is not taken for a damaged file. */
        .byte   0xB9                    /* movw $fileSummedLength, %cx */
        .globl  fileSummedLength
fileSummedLength:
        .word   0
        .byte   0xBA                    /* movw $fileSum, %dx */
        .globl  fileSum
fileSum:
        .word   0
        .globl  fileSummedFrom
fileSummedFrom:
        jcxz    file_checked
        movw    $fileSummedFrom, %si
        xorw    %bx, %bx
        xorw    %ax, %ax
0:      lodsb
        rorw    $1, %bx
        addw    %ax, %bx
        loop    0b
        cmpw    %dx, %bx
        movw    $damaged_text, %dx      /* leaves the flags as they are */
        je      file_checked
/* Writes the $-terminated text at DS:DX and ends with status 1: the program
   does not run. */
refuse:
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21
        .globl  damaged_text
damaged_text:
        .ascii  "The program file is damaged\r\n$"
        .globl  file_checked
file_checked:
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
        movw    $below_386_text, %dx
        jmp     refuse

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
        call    unpack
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

/* A packed program file (see com_pack.h) holds this start-up code as it is
   and the rest of the program compressed behind it. The packer fills in
   the two words at packedLength: the compressed length (0 in a file that
   holds the program as it is) and the end of the unpacked program, and
   the two at the start that the file's check takes.

   The compressed bytes are moved up to end at __stack_floor, above the
   program's own place (the packer checks that they fit there), and then
   unpacked from there to __startup_end and on, to unpackedEnd. The check
   of the whole file at the start has refused a file that was cut short
   or changed before a byte is unpacked; a copy that would reach past
   unpackedEnd is refused too, so that even a stream that passed the sum by
   chance writes nowhere but the program's own place.

   The sum: for each byte in turn, the 16-bit sum rotated right by one bit,
   plus the byte.

   The compressed bytes are one stream: flag bits, eight to a byte, most
   significant first, each byte taken when the bits before it are used up,
   between the bytes the steps copy.
   - flag 0: one byte, copied as it is;
   - flag 1: a copy of earlier output, n + 1 bytes (n a number, below)
     from the distance given by a number h first: h = 1 is the distance
     of the copy before; otherwise a byte b follows, and the distance is
     (h - 2) * 256 + b + 1.
   A number (1 or more) is its binary digits after the first 1, each one
   after a flag 1; a flag 0 ends it. */
unpack:
        movw    packedLength, %cx
        jcxz    9f
        movw    $__startup_end, %si
        movw    $__stack_floor, %di
        subw    %cx, %di
        pushw   %di
        rep movsb
        popw    %si                     /* SI: the compressed bytes */
        movw    $__startup_end, %di     /* DI: the program's own place */
        movb    $0x80, %dl              /* DL: the flag bits; none left */
1:      cmpw    unpackedEnd, %di
        jae     9f
        next_flag
        jc      2f
        movsb                           /* a byte as it is */
        jmp     1b
2:      call    unpack_number           /* h */
        loop    3f                      /* h = 1: the distance before */
        jmp     4f
3:      decw    %cx
        movb    %cl, %ah
        lodsb
        incw    %ax
        movw    %ax, %bp                /* BP: the distance */
4:      call    unpack_number           /* n */
        movw    unpackedEnd, %ax
        subw    %di, %ax                /* the room left, 1 byte or more */
        cmpw    %ax, %cx
        jae     damaged                 /* n + 1 bytes would not fit */
        incw    %cx
        pushw   %si
        movw    %di, %si
        subw    %bp, %si
        rep movsb                       /* a byte at a time, so a copy may overlap its source */
        popw    %si
        jmp     1b
9:      ret

damaged:
        movw    $damaged_text, %dx
        jmp     refuse


/* A number into CX. */
unpack_number:
        movw    $1, %cx
1:      next_flag
        jnc     2f
        next_flag
        adcw    %cx, %cx
        jmp     1b
2:      ret

/* Written into the file by the packer (com_packer.cpp), as the two words
   at the start. The end of the program is also read by the test program
   that writes out its image. */
        .globl  unpackedEnd
packedLength:
        .word   0
unpackedEnd:
        .word   0

below_386_text:
        .ascii  "This program requires an 80386 or later processor\r\n$"

/* Exit status after "Out of memory": 1 unless the program defines its own
   (which the linker script puts in this section too). */
        .weak   outOfMemoryExitStatus
outOfMemoryExitStatus:
        .byte   1

        .section .note.GNU-stack, "", @progbits
