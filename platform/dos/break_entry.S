/* INT 23h handler, entered by DOS when it has noticed Ctrl-C or Ctrl-Break
   during one of its calls, with the registers of that call and on the
   program's stack. DS is not the program's, so the handler reaches its two
   bytes through CS (the program's segment in a .COM program).
   - breakEndsRun = 0: it returns with IRET and every register as it found
     them, and DOS carries out the interrupted call afresh;
   - otherwise it ends the program with the status breakExitStatus through
     INT 21h AH=4Ch, which DOS allows inside this handler. */
        .code16
        .text
        .globl  breakEntry
breakEntry:
        cmpb    $0, %cs:breakEndsRun
        jne     1f
        iret
1:      movb    %cs:breakExitStatus, %al
        movb    $0x4C, %ah
        int     $0x21

        .section .note.GNU-stack, "", @progbits
