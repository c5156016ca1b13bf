/* INT 24h handler: entered by DOS when a device fails during a system call.
   It notes the device error code (low byte of DI) and, on DOS 3 and later,
   the extended error code, marks a critical error as pending and answers
   "ignore" (AL = 0), so that the system call returns to the program with an
   error. It shows nothing and asks nothing. It runs on DOS's stack with DOS's
   DS, so it reaches the program's variables through CS, which is the
   program's segment in a .COM program. */
        .code16
        .text
        .globl  criticalErrorEntry
criticalErrorEntry:
        pushw   %ds
        pushw   %es
        pushal
        movw    %di, %ax
        movb    %al, %cs:criticalDeviceCode
        movw    $0, %cs:criticalExtendedCode
        cmpb    $0, %cs:criticalUseExtendedCode
        je      1f
        movb    $0x59, %ah              /* get extended error, BX = 0 */
        xorw    %bx, %bx
        int     $0x21
        movw    %ax, %cs:criticalExtendedCode
1:      movb    $1, %cs:criticalPending
        popal
        popw    %es
        popw    %ds
        movb    $0, %al                 /* ignore */
        iret

        .section .note.GNU-stack, "", @progbits
