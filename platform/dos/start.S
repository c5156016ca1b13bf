/* Start-up code of the .COM programs. DOS enters at offset 0x100 with
   CS = DS = ES = SS = the PSP segment. The compiled code addresses its stack
   through the full ESP and assumes DS = ES = SS throughout. */
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        cli
        movl    $0xFFFC, %esp           /* all of ESP, just below 64 KiB */
        sti
        cld
        /* DOS does not clear memory, and .bss is not in the image. */
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        calll   dosMain                 /* returns the exit status in AL */
        movb    $0x4C, %ah
        int     $0x21

        .section .note.GNU-stack, "", @progbits
