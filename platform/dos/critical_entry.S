/* INT 24h handler: entered by DOS when a device fails during a system call.
   It notes the device error code (low byte of DI) and, on DOS 3 and later,
   the extended error code, and marks a critical error as pending. It shows
   nothing and asks nothing; its answer makes the system call return to the
   program with an error:
   - "fail" (AL = 3) when DOS allows it (AH bit 3, given from DOS 3.10 on):
     the call fails at once, and DOS neither hands over the contents of a
     buffer it could not read nor keeps them;
   - "ignore" (AL = 0) otherwise: on DOS 2.x and 3.0 the only choice that
     returns to the program.
   DOS switches back to the program's stack before it calls the handler (the
   registers of the interrupted call lie on it), but DS is not the
   program's, so the handler reaches the program's variables through CS,
   which is the program's segment in a .COM program. */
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
        popal                           /* AH is DOS's again */
        popw    %es
        popw    %ds
        movb    $0, %al                 /* ignore */
        cmpb    $0, %cs:criticalTrustFailFlag
        je      2f
        testb   $0x08, %ah              /* fail allowed? */
        jz      2f
        movb    $3, %al                 /* fail */
2:      iret

        .section .note.GNU-stack, "", @progbits
