/* Start-up code of the .COM programs. DOS enters at offset 0x100 with
   CS = DS = ES = SS = the PSP segment. The compiled code addresses its stack
   through the full ESP and assumes DS = ES = SS throughout. */
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        cld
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

/* Exit status after "Out of memory": 1 unless the program defines its own. */
        .section .rodata
        .weak   outOfMemoryExitStatus
outOfMemoryExitStatus:
        .byte   1

        .section .note.GNU-stack, "", @progbits
