// KEYFEED.COM: runs a DOS program under a script of key presses and copies
// of the text screen, for the DOSBox end-to-end tests.
//
//   KEYFEED script-file
//
// The driver reads the whole script, gives back the memory it does not need,
// takes over INT 16h (and INT 1Ch and INT 23h) and starts the program with
// INT 21h AH=4Bh. Whenever the program asks the keyboard service for a key
// (INT 16h functions 00h, 01h, 10h and 11h) the driver answers from the
// script; the other functions, and the requests made while the BIOS's own
// keyboard buffer holds keys (keys the program stored itself with function
// 05h), go to the BIOS. After the program has ended the driver copies the
// screen once more and writes the results file.
//
// Script: one directive per line; blank lines and lines starting with '#'
// are skipped. Numbers are decimal, or hexadecimal with a trailing 'h'
// (3Ch). The settings come before the first step.
//
//   run NAME TAIL   the program (its file name with the extension, as
//                   INT 21h AH=4Bh wants it) and its command tail: the rest
//                   of the line after NAME, leading blank included, as the
//                   shell passes it (at most 126 characters). Required.
//   out PREFIX      names of the output files (1 to 5 characters; OUT)
//   idle N          how many polls in a row that find no key make the
//                   program count as idle (1 to 65535; 20)
//   mode N          video mode set with INT 10h AH=00h before the start
//   font8x8         the ROM's 8x8 font loaded into the text mode before the
//                   start (INT 10h AX=1112h): 50 rows on a VGA, 43 on an EGA.
//                   After mode or font8x8, mode 3 is set back after the
//                   final copy.
//   fill C A        every cell of the screen becomes character C with
//                   attribute A before the start
//
// Steps, in the order the program meets them:
//
//   key S C         one key press: scan code S, character code C. It is
//                   shown to polls (01h, 11h) and taken by reads (00h, 10h).
//   polls N         the next key waits until N polls in a row, counted
//                   from this step, have found no key (a read that waits
//                   satisfies it at once)
//   ticks N         the next key waits until N timer ticks have passed
//   snap            a copy of the screen as soon as the program is idle:
//                   when it reads a key that is not there (00h, 10h), or
//                   after `idle` polls in a row have found no key
//   snapafter N     a copy of the screen N timer ticks after the step
//                   before it ended, whatever the program is doing then:
//                   the timer interrupt takes it, for screens the program
//                   shows while it pauses without asking for keys. A run of
//                   consecutive snapafter steps (up to 8) is timed from the
//                   same start, each N ticks after the one before it (one
//                   copy per tick at most), and needs no keyboard request
//                   in between; the copies are written at the program's
//                   next keyboard request or after it ends.
//   break           Ctrl-Break, the way the PC enters it: at the program's
//                   next keyboard request the BIOS break flag (bit 7 of
//                   0040:0071) is set and INT 1Bh is issued, as the BIOS
//                   keyboard interrupt does; then INT 23h, with the
//                   program's registers and stack as they were at its
//                   request, as DOS (BREAK ON) does at a program's next
//                   system call. A handler that returns with RETF and the
//                   carry flag set asks DOS to end the program: the driver
//                   then ends it with INT 21h AX=4C00h. Otherwise the
//                   program goes on and its request is served afresh; the
//                   next key it gets is the one the BIOS stores for
//                   Ctrl-Break, character 0 with scan code 0. Before the
//                   start the driver sets INT 23h to a handler that asks
//                   for the end, as the shell's does; the program's own
//                   handler replaces it.
//
// When the program asks for a key after the last step, it gets Esc
// (scan 01h, character 1Bh) as often as it asks; the results count these.
//
// Output files, in the current directory:
//
//   PREFIXnnn.SNP   the copies of the screen in script order, from 000
//   PREFIXEND.SNP   the copy taken after the program ended
//   PREFIX.RES      results, one "name value..." line each:
//                     exec E        INT 21h AH=4Bh error code (0 = started)
//                     exit T C      AH=4Dh: termination type, exit code
//                     keys N        keys the program took from the script
//                     extra N       Esc keys given after the last step
//                     snapshots N   copies written (without the final one)
//                     broken B      1 when a Ctrl-Break ended the program
//                     left N        steps the program never reached
//                     lost N        timed copies that did not fit the
//                                   driver's room (24 KiB for one run)
//                     error L       the script's line L is wrong (nothing
//                                   was run); 0 for a script that cannot
//                                   be read, is too long or has no "run"
//
// A copy of the screen is a 24-byte header and the cells. The header holds
// "KFS1", the BIOS data as it stood (video mode from 0040:0049, rows minus
// one from 0040:0084, the column word from 0040:004A, the cursor column
// and row of page 0 from 0040:0050, the cursor's end and start line from
// 0040:0060, the CRT controller port from 0040:0063), the rows and columns
// copied (word each), the video segment (B000h for the monochrome port,
// B800h otherwise), the number of keys taken so far and the index of the
// step. The cells follow row by row, character then attribute, from offset
// 0 of the video segment (page 0): rows are 0040:0084 + 1, at least 25 and
// at most 60, columns the column word, at most 132.
//
// The driver's exit status is 0 when the program ran, 1 when the script
// was refused or the program could not be started.
//
// The interrupt entries are written in assembly below. They save every
// register (32 bits wide, segment registers included) and reach the
// driver's data through CS; the C++ part runs on a stack of its own, with
// DS = ES = SS = CS, as the compiled code needs.
#include <cstddef>
#include <cstdint>

#include "common/ascii.h"

namespace {

enum class StepKind : uint8_t { Key, Polls, Ticks, Snap, SnapAfter, Break };

struct Step {
  StepKind kind;
  uint16_t value;  // the key word (scan code high, character low), or a count
};

constexpr uint16_t kMaxSteps = 1600;
constexpr uint16_t kScriptBytes = 12288;
constexpr uint16_t kCaptureArea = 24576;  // the timer's copies of one run, or one copy
constexpr uint8_t kMaxTimedRun = 8;
constexpr uint16_t kEscKey = 0x011B;

}  // namespace

// State the assembly entries share with the C++ part. The timer interrupt
// reads and writes the `keyfeedTimed...` fields at any moment.
extern "C" {
uint32_t keyfeedOldKeyboard;  // far pointers: offset low, segment high
uint32_t keyfeedOldTimer;
uint16_t keyfeedChildSS;
uint32_t keyfeedChildESP;
uint16_t keyfeedMainSS;
uint32_t keyfeedMainESP;
uint16_t keyfeedBreakSP;
uint8_t keyfeedBusy;
uint8_t keyfeedAction;
uint8_t keyfeedZero;
uint8_t keyfeedBroken;
// The run of timed copies: how many are due, how many the timer has
// taken, the tick they count from, each one's ticks from that start, where
// the next goes and each one's size (0: it did not fit).
volatile uint8_t keyfeedTimedArmed;
volatile uint8_t keyfeedTimedCaught;
volatile uint16_t keyfeedTimedStart;
volatile uint16_t keyfeedTimedDue[kMaxTimedRun];
volatile uint16_t keyfeedTimedNext;
volatile uint16_t keyfeedTimedSize[kMaxTimedRun];
// keyfeedCapture writes one copy at keyfeedCaptureAt if it fits in
// keyfeedCaptureRoom bytes, and sets keyfeedCaptureUsed to its size (or 0):
// this header, then the cells.
struct CaptureHeader {
  uint8_t mode;
  uint8_t rowsMinusOne;
  uint16_t columnWord;
  uint8_t cursorColumn;
  uint8_t cursorRow;
  uint8_t cursorEnd;
  uint8_t cursorStart;
  uint16_t crtPort;
  uint16_t rows;
  uint16_t columns;
  uint16_t segment;
};
static_assert(sizeof(CaptureHeader) == 16, "the capture code writes 16 bytes");
uint16_t keyfeedCaptureAt;
uint16_t keyfeedCaptureRoom;
uint16_t keyfeedCaptureUsed;
alignas(2) uint8_t keyfeedCaptureArea[kCaptureArea];
alignas(16) uint8_t keyfeedHandlerStack[3072];

void keyfeedKeyboardEntry();
void keyfeedTimerEntry();
void keyfeedBreakDefault();
uint16_t keyfeedExec(const char* program, const void* parameterBlock);
}

// Register frame of a keyboard request, as the entry code pushes it.
struct KeyboardFrame {
  uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
  uint16_t ds, es, fs, gs;
};

asm(R"(
        .pushsection .text.keyfeed_entries, "ax", @progbits
        .code16

/* INT 16h. Functions 00h, 01h, 10h and 11h are answered from the script
   while the BIOS buffer is empty (head 0040:001A = tail 0040:001C); all
   else goes to the BIOS. */
        .globl  keyfeedKeyboardEntry
keyfeedKeyboardEntry:
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x01, %ah
        je      1f
        cmpb    $0x10, %ah
        je      1f
        cmpb    $0x11, %ah
        je      1f
0:      ljmp    *%cs:keyfeedOldKeyboard
1:      cmpb    $0, %cs:keyfeedBusy
        jne     0b
        pushw   %ds
        pushw   %ax
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x1A, %ax
        cmpw    0x1C, %ax
        popw    %ax
        popw    %ds
        jne     0b
        movb    $1, %cs:keyfeedBusy
        /* Onto the driver's own stack. */
        cli
        movw    %ss, %cs:keyfeedChildSS
        movl    %esp, %cs:keyfeedChildESP
        pushw   %cs
        popw    %ss
        movl    $keyfeedHandlerStack+3072, %esp
        sti
        pushw   %gs
        pushw   %fs
        pushw   %es
        pushw   %ds
        pushal
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cld
        pushl   %esp                    /* the frame */
        calll   keyfeedServeKeyboard
        addl    $4, %esp
        movb    %al, %cs:keyfeedAction
        popal
        popw    %ds
        popw    %es
        popw    %fs
        popw    %gs
        /* Back onto the program's stack. */
        cli
        movw    %cs:keyfeedChildSS, %ss
        movl    %cs:keyfeedChildESP, %esp
        movb    $0, %cs:keyfeedBusy
        cmpb    $1, %cs:keyfeedAction
        je      keyfeedDoBreak
        /* The answer: AX is in place; ZF goes into the saved flags. */
        pushw   %bp
        movw    %sp, %bp
        cmpb    $0, %cs:keyfeedZero
        je      2f
        orw     $0x0040, 6(%bp)
        jmp     3f
2:      andw    $0xFFBF, 6(%bp)
3:      popw    %bp
        iret

/* Ctrl-Break with the program's registers and stack as at its request:
   INT 1Bh as the BIOS issues it, then INT 23h as DOS does. An IRET (SP as
   before) or a RETF with the carry clear lets the program go on: its
   request is served afresh. A RETF with the carry set ends it. */
keyfeedDoBreak:
        int     $0x1B
        movw    %sp, %cs:keyfeedBreakSP
        int     $0x23
        pushfw
        pushw   %ax
        movw    %sp, %ax
        addw    $4, %ax
        cmpw    %ax, %cs:keyfeedBreakSP
        popw    %ax
        je      4f
        popfw                           /* RETF: its carry decides */
        jc      5f
        addw    $2, %sp                 /* the flags word it left */
        jmp     keyfeedKeyboardEntry
4:      popfw
        jmp     keyfeedKeyboardEntry
5:      movb    $1, %cs:keyfeedBroken
        movw    $0x4C00, %ax
        int     $0x21

/* The INT 23h handler the program inherits: asks DOS to end it, as the
   shell's handler does. */
        .globl  keyfeedBreakDefault
keyfeedBreakDefault:
        stc
        lretw

/* INT 1Ch: takes the next timed copy of the run once its ticks have
   passed, behind the ones before it in keyfeedCaptureArea. */
        .globl  keyfeedTimerEntry
keyfeedTimerEntry:
        pushw   %ax
        pushw   %bx
        pushw   %ds
        movb    %cs:keyfeedTimedCaught, %al
        cmpb    %cs:keyfeedTimedArmed, %al
        jae     7f
        movzbw  %al, %bx
        shlw    $1, %bx
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x6C, %ax
        subw    %cs:keyfeedTimedStart, %ax
        cmpw    %cs:keyfeedTimedDue(%bx), %ax
        jb      7f
        movw    %cs:keyfeedTimedNext, %ax
        movw    %ax, %cs:keyfeedCaptureAt
        movw    $keyfeedCaptureArea+24576, %ax
        subw    %cs:keyfeedTimedNext, %ax
        movw    %ax, %cs:keyfeedCaptureRoom
        callw   keyfeedCapture
        movw    %cs:keyfeedCaptureUsed, %ax
        movw    %ax, %cs:keyfeedTimedSize(%bx)
        addw    %ax, %cs:keyfeedTimedNext
        incb    %cs:keyfeedTimedCaught
7:      popw    %ds
        popw    %bx
        popw    %ax
        ljmp    *%cs:keyfeedOldTimer

/* Copies the BIOS fields and the cells of page 0 to keyfeedCaptureAt when
   they fit in keyfeedCaptureRoom; keyfeedCaptureUsed is the size written,
   0 when they did not fit. A near call that keeps every register and the
   flags. */
        .globl  keyfeedCapture
keyfeedCapture:
        pushfw
        pushw   %ds
        pushw   %es
        pushaw
        cld
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    %cs, %ax
        movw    %ax, %es
        movb    0x84, %al               /* rows: 25 to 60, in BX */
        xorb    %ah, %ah
        incw    %ax
        cmpw    $25, %ax
        jae     1f
        movw    $25, %ax
1:      cmpw    $60, %ax
        jbe     2f
        movw    $60, %ax
2:      movw    %ax, %bx
        movw    0x4A, %cx               /* columns: at most 132, in CX */
        cmpw    $132, %cx
        jbe     3f
        movw    $132, %cx
3:      mulw    %cx                     /* cells, in SI (DX comes back 0) */
        movw    %ax, %si
        shlw    $1, %ax
        addw    $16, %ax
        movw    $0, %cs:keyfeedCaptureUsed
        cmpw    %cs:keyfeedCaptureRoom, %ax
        ja      5f
        movw    %ax, %cs:keyfeedCaptureUsed
        movw    %cs:keyfeedCaptureAt, %di
        movb    0x49, %al
        stosb
        movb    0x84, %al
        stosb
        movw    0x4A, %ax
        stosw
        movw    0x50, %ax
        stosw
        movw    0x60, %ax
        stosw
        movw    0x63, %ax
        stosw
        movw    %bx, %ax
        stosw
        movw    %cx, %ax
        stosw
        movw    $0xB800, %ax
        cmpb    $0xB4, 0x63
        jne     4f
        movw    $0xB000, %ax
4:      stosw
        movw    %ax, %ds
        movw    %si, %cx
        xorw    %si, %si
        rep movsw
5:      popaw
        popw    %es
        popw    %ds
        popfw
        retw

/* uint16_t keyfeedExec(program, parameterBlock): INT 21h AX=4B00h; the
   error code, 0 when the program ran. DOS 2 keeps no register but CS:IP
   across the call, so the stack comes back from CS-relative copies. */
        .globl  keyfeedExec
keyfeedExec:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movl    28(%esp), %edx
        movl    32(%esp), %ebx
        movw    %ss, %cs:keyfeedMainSS
        movl    %esp, %cs:keyfeedMainESP
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs:keyfeedMainSS, %ss
        movl    %cs:keyfeedMainESP, %esp
        sti
        jc      6f
        xorw    %ax, %ax
6:      movzwl  %ax, %eax
        cld
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

        .code16gcc
        .popsection
)");

namespace {

// ---------------------------------------------------------------------------
// DOS and BIOS calls

uint16_t ownSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

uint8_t peekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

uint16_t tickCount() { return static_cast<uint16_t>(peekByte(0x40, 0x6C) | (peekByte(0x40, 0x6D) << 8)); }

uint16_t offsetOf(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

// INT 21h with AH = function; returns the carry and leaves AX in `ax`.
bool dosOpen(const char* name, uint16_t& handle) {
  uint16_t ax = 0x3D00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(name) : "memory");
  handle = ax;
  return !failed;
}

bool dosCreate(const char* name, uint16_t& handle) {
  uint16_t ax = 0x3C00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "c"(static_cast<uint16_t>(0)), "d"(name) : "memory");
  handle = ax;
  return !failed;
}

uint16_t dosRead(uint16_t handle, void* buffer, uint16_t count) {
  uint16_t ax = 0x3F00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
  return failed ? 0 : ax;
}

void dosWrite(uint16_t handle, const void* data, uint16_t count) {
  uint16_t ax = 0x4000;
  asm volatile("int $0x21" : "+a"(ax) : "b"(handle), "c"(count), "d"(data) : "memory", "cc");
}

void dosClose(uint16_t handle) {
  uint16_t ax = 0x3E00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "memory", "cc");
}

uint32_t getVector(uint8_t number) {
  uint16_t ax = static_cast<uint16_t>(0x3500 | number);
  uint16_t bx, es;
  asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es"
               : "+a"(ax), "=r"(es), "=b"(bx)
               :
               : "memory", "cc");
  return (static_cast<uint32_t>(es) << 16) | bx;
}

// Sets a vector to `far` (segment high, offset low).
void setVector(uint8_t number, uint32_t far) {
  uint16_t ax = static_cast<uint16_t>(0x2500 | number);
  asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
               : "+a"(ax)
               : "d"(static_cast<uint16_t>(far)), "r"(static_cast<uint16_t>(far >> 16))
               : "memory", "cc");
}

uint32_t farPointerTo(void (*entry)()) {
  return (static_cast<uint32_t>(ownSegment()) << 16) | offsetOf(reinterpret_cast<const void*>(entry));
}

// The PSP DOS counts as current: the program's while it runs. Files the
// driver writes then belong to the driver's own handle table.
uint16_t currentPsp() {
  uint16_t ax = 0x6200;
  uint16_t bx;
  asm volatile("int $0x21" : "+a"(ax), "=b"(bx) : : "memory", "cc");
  return bx;
}

void setCurrentPsp(uint16_t psp) {
  uint16_t ax = 0x5000;
  asm volatile("int $0x21" : "+a"(ax) : "b"(psp) : "memory", "cc");
}

// INT 21h AH=4Ah on the driver's own block: keeps the 64 KiB segment.
void shrinkToOneSegment() {
  uint16_t ax = 0x4A00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(static_cast<uint16_t>(0x1000)) : "memory", "cc");
}

uint16_t childExitWord() {
  uint16_t ax = 0x4D00;
  asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
  return ax;
}

void setVideoMode(uint8_t mode) {
  uint16_t ax = mode;
  asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "cc", "memory");
}

void loadEightByEightFont() {
  uint16_t ax = 0x1112;
  uint16_t bx = 0;
  asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp" : "+a"(ax), "+b"(bx) : : "cx", "dx", "si", "di", "cc", "memory");
}

// A copy of the screen now, at the start of keyfeedCaptureArea.
const uint8_t* captureScreen() {
  keyfeedCaptureAt = offsetOf(keyfeedCaptureArea);
  keyfeedCaptureRoom = kCaptureArea;
  asm volatile("callw keyfeedCapture" : : : "memory");
  return keyfeedCaptureArea;
}

// Lets interrupts in until the next one has been served.
void waitForInterrupt() { asm volatile("sti\n\thlt" : : : "memory"); }

// ---------------------------------------------------------------------------
// The script

struct Settings {
  char program[80];
  uint8_t tail[128];  // count, text, CR
  char prefix[6];
  uint16_t idlePolls;
  bool setMode;
  uint8_t mode;
  bool eightByEightFont;
  bool fill;
  uint8_t fillCharacter;
  uint8_t fillAttribute;
};

Settings settings;
Step steps[kMaxSteps];
uint16_t stepCount;
char scriptText[kScriptBytes + 1];

struct Cursor {
  const char* at;
  const char* end;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void skipBlanks(Cursor& line) {
  while (line.at < line.end && isBlank(*line.at)) ++line.at;
}

// The next word of the line; false when the line has none left.
bool nextWord(Cursor& line, Cursor& word) {
  skipBlanks(line);
  word.at = line.at;
  while (line.at < line.end && !isBlank(*line.at)) ++line.at;
  word.end = line.at;
  return word.at < word.end;
}

bool wordIs(const Cursor& word, const char* text) {
  const char* p = word.at;
  while (*text != '\0') {
    if (p == word.end || upperCaseByte(*p) != upperCaseByte(*text)) return false;
    ++p;
    ++text;
  }
  return p == word.end;
}

// A number: decimal, or hexadecimal with a trailing 'h'.
bool parseNumber(const Cursor& word, uint32_t limit, uint16_t& value) {
  if (word.at == word.end) return false;
  const bool hex = upperCaseByte(word.end[-1]) == 'H';
  const char* last = hex ? word.end - 1 : word.end;
  if (last == word.at) return false;
  uint32_t result = 0;
  for (const char* p = word.at; p < last; ++p) {
    const char c = upperCaseByte(*p);
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    result = result * (hex ? 16 : 10) + digit;
    if (result > limit) return false;
  }
  value = static_cast<uint16_t>(result);
  return true;
}

bool numberArgument(Cursor& line, uint32_t limit, uint16_t& value) {
  Cursor word;
  return nextWord(line, word) && parseNumber(word, limit, value);
}

bool lineEnded(Cursor& line) {
  skipBlanks(line);
  return line.at == line.end;
}

bool addStep(StepKind kind, uint16_t value) {
  if (stepCount == kMaxSteps) return false;
  steps[stepCount++] = Step{kind, value};
  return true;
}

bool parseRun(Cursor& line) {
  Cursor name;
  if (!nextWord(line, name) || name.end - name.at >= static_cast<ptrdiff_t>(sizeof settings.program)) return false;
  uint16_t n = 0;
  for (const char* p = name.at; p < name.end; ++p) settings.program[n++] = *p;
  settings.program[n] = '\0';
  const ptrdiff_t tailLength = line.end - line.at;  // leading blank included
  if (tailLength > 126) return false;
  settings.tail[0] = static_cast<uint8_t>(tailLength);
  for (ptrdiff_t i = 0; i < tailLength; ++i) settings.tail[1 + i] = static_cast<uint8_t>(line.at[i]);
  settings.tail[1 + tailLength] = '\r';
  return true;
}

bool parsePrefix(Cursor& line) {
  Cursor word;
  if (!nextWord(line, word) || word.end - word.at > 5) return false;
  uint16_t n = 0;
  for (const char* p = word.at; p < word.end; ++p) settings.prefix[n++] = *p;
  settings.prefix[n] = '\0';
  return lineEnded(line);
}

// One directive; false when it is not one the driver knows or is malformed.
bool parseLine(Cursor line) {
  Cursor word;
  if (!nextWord(line, word) || *word.at == '#') return true;
  uint16_t a = 0, b = 0;
  if (wordIs(word, "run")) return parseRun(line);
  if (wordIs(word, "out")) return parsePrefix(line);
  if (wordIs(word, "idle")) {
    if (!numberArgument(line, 0xFFFF, a) || a == 0) return false;
    settings.idlePolls = a;
  } else if (wordIs(word, "mode")) {
    if (!numberArgument(line, 0xFF, a)) return false;
    settings.setMode = true;
    settings.mode = static_cast<uint8_t>(a);
  } else if (wordIs(word, "font8x8")) {
    settings.eightByEightFont = true;
  } else if (wordIs(word, "fill")) {
    if (!numberArgument(line, 0xFF, a) || !numberArgument(line, 0xFF, b)) return false;
    settings.fill = true;
    settings.fillCharacter = static_cast<uint8_t>(a);
    settings.fillAttribute = static_cast<uint8_t>(b);
  } else if (wordIs(word, "key")) {
    if (!numberArgument(line, 0xFF, a) || !numberArgument(line, 0xFF, b)) return false;
    if (!addStep(StepKind::Key, static_cast<uint16_t>((a << 8) | b))) return false;
  } else if (wordIs(word, "polls")) {
    if (!numberArgument(line, 0xFFFF, a) || !addStep(StepKind::Polls, a)) return false;
  } else if (wordIs(word, "ticks")) {
    if (!numberArgument(line, 0xFFFF, a) || !addStep(StepKind::Ticks, a)) return false;
  } else if (wordIs(word, "snapafter")) {
    if (!numberArgument(line, 0xFFFF, a) || !addStep(StepKind::SnapAfter, a)) return false;
  } else if (wordIs(word, "snap")) {
    if (!addStep(StepKind::Snap, 0)) return false;
  } else if (wordIs(word, "break")) {
    if (!addStep(StepKind::Break, 0)) return false;
  } else {
    return false;
  }
  return lineEnded(line);
}

// Reads and parses the script; 0 when it is sound, else the number of the
// first wrong line (or 0xFFFF for a script that cannot be read or has no
// "run").
uint16_t readScript(const char* name) {
  settings.idlePolls = 20;
  settings.prefix[0] = 'O';
  settings.prefix[1] = 'U';
  settings.prefix[2] = 'T';
  uint16_t handle = 0;
  if (!dosOpen(name, handle)) return 0xFFFF;
  const uint16_t length = dosRead(handle, scriptText, kScriptBytes + 1);
  dosClose(handle);
  if (length > kScriptBytes) return 0xFFFF;
  uint16_t lineNumber = 1;
  const char* end = scriptText + length;
  for (const char* start = scriptText; start < end; ++lineNumber) {
    const char* stop = start;
    while (stop < end && *stop != '\n') ++stop;
    const char* textEnd = stop;
    if (textEnd > start && textEnd[-1] == '\r') --textEnd;
    if (!parseLine(Cursor{start, textEnd})) return lineNumber;
    start = stop + 1;
  }
  return settings.program[0] == '\0' ? 0xFFFF : 0;
}

// ---------------------------------------------------------------------------
// Output files

uint16_t snapshotCount;
uint16_t keysTaken;
uint16_t extraKeys;
uint16_t currentStep;

// PREFIX followed by `suffix` (e.g. "007.SNP"), into `name`.
void outputName(char* name, const char* suffix) {
  uint16_t n = 0;
  for (const char* p = settings.prefix; *p != '\0'; ++p) name[n++] = *p;
  for (const char* p = suffix; *p != '\0'; ++p) name[n++] = *p;
  name[n] = '\0';
}

void writeFile(const char* name, const void* first, uint16_t firstLength, const void* second, uint16_t secondLength) {
  const uint16_t caller = currentPsp();
  const uint16_t own = ownSegment();
  if (caller != own) setCurrentPsp(own);
  uint16_t handle = 0;
  if (dosCreate(name, handle)) {
    dosWrite(handle, first, firstLength);
    if (secondLength > 0) dosWrite(handle, second, secondLength);
    dosClose(handle);
  }
  if (caller != own) setCurrentPsp(caller);
}

// Writes a copy (as keyfeedCapture made it) to PREFIXnnn.SNP or, for the
// final one, PREFIXEND.SNP.
void writeSnapshot(const uint8_t* copy, bool final) {
  struct __attribute__((packed)) {
    char magic[4];
    CaptureHeader capture;
    uint16_t keys;
    uint16_t step;
  } header = {{'K', 'F', 'S', '1'}, *reinterpret_cast<const CaptureHeader*>(copy), keysTaken, currentStep};
  char suffix[8] = "END.SNP";
  if (!final) {
    suffix[0] = static_cast<char>('0' + snapshotCount / 100 % 10);
    suffix[1] = static_cast<char>('0' + snapshotCount / 10 % 10);
    suffix[2] = static_cast<char>('0' + snapshotCount % 10);
    ++snapshotCount;
  }
  char name[16];
  outputName(name, suffix);
  const uint16_t cells = static_cast<uint16_t>(header.capture.rows * header.capture.columns * 2);
  writeFile(name, &header, sizeof header, copy + sizeof(CaptureHeader), cells);
}

struct ResultText {
  char text[256];
  uint16_t length;

  void add(const char* part) {
    while (*part != '\0' && length < sizeof text) text[length++] = *part++;
  }
  void addNumber(uint16_t value) {
    char digits[11];
    const uint16_t n = formatDecimal(value, digits);
    for (uint16_t i = 0; i < n && length < sizeof text; ++i) text[length++] = digits[i];
  }
  void line(const char* name, uint16_t value) {
    add(name);
    add(" ");
    addNumber(value);
    add("\r\n");
  }
};

ResultText results;

void writeResults() {
  char name[16];
  outputName(name, ".RES");
  writeFile(name, results.text, results.length, nullptr, 0);
}

// ---------------------------------------------------------------------------
// Serving the keyboard

uint16_t idlePolls;      // polls in a row that found no key, since the last key
uint16_t stepPolls;      // the same, since the current step began
uint16_t holdTicksFrom;  // when the current Ticks step began
uint8_t timedRunLength;  // copies in the timed run
uint8_t timedWritten;    // of them written so far
uint16_t timedReadAt;    // where the next of them lies
uint16_t timedLost;      // timed copies that did not fit

// Arms the timer for the run of snapafter steps that starts at the current
// step: each one's ticks, added up, from now.
void armTimedRun() {
  uint8_t count = 0;
  uint32_t due = 0;
  for (uint16_t i = currentStep; i < stepCount && steps[i].kind == StepKind::SnapAfter && count < kMaxTimedRun; ++i) {
    due += steps[i].value;
    keyfeedTimedDue[count++] = static_cast<uint16_t>(due < 0xFFFF ? due : 0xFFFF);
  }
  timedRunLength = count;
  timedWritten = 0;
  timedReadAt = offsetOf(keyfeedCaptureArea);
  keyfeedTimedNext = timedReadAt;
  keyfeedTimedCaught = 0;
  keyfeedTimedStart = tickCount();
  keyfeedTimedArmed = count;  // last: from here on the timer may take copies
}

// Writes the oldest timed copy not yet written; the run ends with its last.
void writeTimedCopy() {
  const uint16_t size = keyfeedTimedSize[timedWritten];
  if (size == 0) {
    ++timedLost;
  } else {
    writeSnapshot(keyfeedCaptureArea + (timedReadAt - offsetOf(keyfeedCaptureArea)), false);
    timedReadAt = static_cast<uint16_t>(timedReadAt + size);
  }
  if (++timedWritten == timedRunLength) keyfeedTimedArmed = 0;
}

// Called whenever a step becomes the current one.
void enterStep() {
  if (currentStep >= stepCount) return;
  const Step& step = steps[currentStep];
  stepPolls = 0;
  if (step.kind == StepKind::Ticks) holdTicksFrom = tickCount();
  if (step.kind == StepKind::SnapAfter && keyfeedTimedArmed == 0) armTimedRun();
}

void finishStep() {
  ++currentStep;
  enterStep();
}

enum class Answer : uint8_t { Serve = 0, Break = 1 };

void answerKey(KeyboardFrame& frame, uint16_t key) {
  frame.eax = (frame.eax & 0xFFFF0000u) | key;
  keyfeedZero = 0;
}

void answerNoKey() {
  if (idlePolls < 0xFFFF) ++idlePolls;
  if (stepPolls < 0xFFFF) ++stepPolls;
  keyfeedZero = 1;
}

}  // namespace

// The C++ half of the INT 16h entry: answers one request for a key.
// Returns what the entry code does next (Answer).
extern "C" uint32_t keyfeedServeKeyboard(KeyboardFrame* frame) {
  const uint8_t function = static_cast<uint8_t>(frame->eax >> 8);
  const bool waits = function == 0x00 || function == 0x10;
  for (;;) {
    if (currentStep >= stepCount) {
      if (waits) ++extraKeys;
      answerKey(*frame, kEscKey);
      return static_cast<uint32_t>(Answer::Serve);
    }
    Step& step = steps[currentStep];
    switch (step.kind) {
      case StepKind::Key:
        answerKey(*frame, step.value);
        idlePolls = 0;
        if (waits) {
          ++keysTaken;
          finishStep();
        }
        return static_cast<uint32_t>(Answer::Serve);
      case StepKind::Polls:
        if (!waits && stepPolls < step.value) {
          answerNoKey();
          return static_cast<uint32_t>(Answer::Serve);
        }
        finishStep();
        break;
      case StepKind::Ticks:
        if (static_cast<uint16_t>(tickCount() - holdTicksFrom) < step.value) {
          if (!waits) {
            answerNoKey();
            return static_cast<uint32_t>(Answer::Serve);
          }
          waitForInterrupt();
          break;
        }
        finishStep();
        break;
      case StepKind::Snap:
        if (!waits && idlePolls < settings.idlePolls) {
          answerNoKey();
          return static_cast<uint32_t>(Answer::Serve);
        }
        writeSnapshot(captureScreen(), false);
        finishStep();
        break;
      case StepKind::SnapAfter:
        if (timedWritten == keyfeedTimedCaught) {
          if (!waits) {
            answerNoKey();
            return static_cast<uint32_t>(Answer::Serve);
          }
          waitForInterrupt();
          break;
        }
        writeTimedCopy();
        finishStep();
        break;
      case StepKind::Break:
        // What the BIOS does at the key press; the entry code issues the
        // interrupts. The key it stores comes next.
        pokeByte(0x40, 0x71, static_cast<uint8_t>(peekByte(0x40, 0x71) | 0x80));
        step = Step{StepKind::Key, 0x0000};
        return static_cast<uint32_t>(Answer::Break);
    }
  }
}

namespace {

// A blank FCB for both of the program's default FCBs.
const uint8_t blankFcb[37] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

struct __attribute__((packed)) ExecBlock {
  uint16_t environment;  // 0: a copy of the driver's
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment;
  uint16_t fcb2Offset, fcb2Segment;
};

void fillScreen() {
  const uint16_t segment = peekByte(0x40, 0x63) == 0xB4 ? 0xB000 : 0xB800;
  const uint16_t columns = static_cast<uint16_t>(peekByte(0x40, 0x4A) | (peekByte(0x40, 0x4B) << 8));
  uint16_t rows = static_cast<uint16_t>(peekByte(0x40, 0x84) + 1);
  if (rows < 25) rows = 25;
  for (uint16_t cell = 0; cell < rows * columns; ++cell) {
    pokeByte(segment, static_cast<uint16_t>(cell * 2), settings.fillCharacter);
    pokeByte(segment, static_cast<uint16_t>(cell * 2 + 1), settings.fillAttribute);
  }
}

// The script file's name: the command tail without blanks around it.
void scriptName(char* name, uint16_t size) {
  const uint16_t psp = ownSegment();
  const uint8_t count = peekByte(psp, 0x80);
  uint16_t n = 0;
  for (uint16_t i = 0; i < count && n + 1 < size; ++i) {
    const char c = static_cast<char>(peekByte(psp, static_cast<uint16_t>(0x81 + i)));
    if (!isBlank(c) && c != '\r') name[n++] = c;
  }
  name[n] = '\0';
}

uint16_t runProgram() {
  const uint16_t segment = ownSegment();
  const ExecBlock block{0, offsetOf(settings.tail), segment, offsetOf(blankFcb), segment, offsetOf(blankFcb), segment};
  const uint32_t oldBreak = getVector(0x23);
  const uint32_t oldBiosBreak = getVector(0x1B);
  keyfeedOldKeyboard = getVector(0x16);
  keyfeedOldTimer = getVector(0x1C);
  setVector(0x23, farPointerTo(keyfeedBreakDefault));
  setVector(0x1C, farPointerTo(keyfeedTimerEntry));
  setVector(0x16, farPointerTo(keyfeedKeyboardEntry));
  enterStep();
  const uint16_t error = keyfeedExec(settings.program, &block);
  setVector(0x16, keyfeedOldKeyboard);
  setVector(0x1C, keyfeedOldTimer);
  setVector(0x23, oldBreak);
  setVector(0x1B, oldBiosBreak);
  // Timed copies taken while the program was ending.
  while (keyfeedTimedArmed != 0 && timedWritten < keyfeedTimedCaught) {
    writeTimedCopy();
    ++currentStep;
  }
  keyfeedTimedArmed = 0;
  return error;
}

}  // namespace

extern "C" uint8_t dosMain() {
  char name[80];
  scriptName(name, sizeof name);
  const uint16_t wrongLine = readScript(name);
  if (wrongLine != 0) {
    results.line("error", wrongLine == 0xFFFF ? 0 : wrongLine);
    writeResults();
    return 1;
  }
  shrinkToOneSegment();
  if (settings.setMode) setVideoMode(settings.mode);
  if (settings.eightByEightFont) loadEightByEightFont();
  if (settings.fill) fillScreen();

  const uint16_t error = runProgram();
  results.line("exec", error);
  if (error == 0) {
    const uint16_t exitWord = childExitWord();
    results.add("exit ");
    results.addNumber(static_cast<uint16_t>(exitWord >> 8));
    results.add(" ");
    results.addNumber(static_cast<uint16_t>(exitWord & 0xFF));
    results.add("\r\n");
  }
  writeSnapshot(captureScreen(), true);
  if (settings.setMode || settings.eightByEightFont) setVideoMode(3);
  results.line("keys", keysTaken);
  results.line("extra", extraKeys);
  results.line("snapshots", snapshotCount);
  results.line("broken", keyfeedBroken);
  results.line("left", static_cast<uint16_t>(stepCount - (currentStep < stepCount ? currentStep : stepCount)));
  results.line("lost", timedLost);
  writeResults();
  return error == 0 ? 0 : 1;
}
