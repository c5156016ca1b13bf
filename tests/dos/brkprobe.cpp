// BRKPROBE.COM: runs a DOS program and gives it a Ctrl-Break the way DOS
// does when it notices one inside a call: at the program's nth call of one
// INT 21h function, before the call is carried out, INT 23h is entered with
// the registers and the stack of that call. DOSBox's own DOS never looks
// for Ctrl-C or Ctrl-Break, so this is how the programs' handlers meet one
// there.
//
//   BRKPROBE ff n NAME.EXT tail
//
// ff is the function (AH) in hexadecimal, n which of its calls gets the
// Ctrl-Break (decimal, 1 = the first; 0 = none), NAME.EXT the program and
// tail its command tail. What follows the handler's return is what MS-DOS
// does: with IRET, or with RETF and the stack as DOS left it, the call is
// carried out afresh; with RETF, the flags word left on the stack and the
// carry set, the program is ended with status 0. A handler may also end the
// program itself (INT 21h AH=4Ch). Before the start the driver points INT
// 23h at a handler that asks for the end (RETF, carry set), as a shell's
// does; a program without a handler of its own meets that one.
//
// The program runs as the driver's child, so the environment it sees as
// its parent's is the driver's own: the driver gives itself one of 1 KiB,
// a copy of the one the shell gave it, so that a program that writes its
// parent's environment finds room there. After the program has ended the
// driver writes, after a line "BRKPROBE":
//   status T C   the termination type and exit code (INT 21h AH=4Dh)
//   calls N      the calls of the function the program made
//   break B      1 when the Ctrl-Break was given
//   PATH=...     the PATH of the driver's environment ("no PATH" if none)
// Its own exit status is 0 when the program ran, 1 otherwise.
#include <cstdint>

#include "common/ascii.h"
#include "platform/dos_memory.h"
#include "platform/process.h"
#include "tests/dos/probe_output.h"

extern "C" {
// Shared with the INT 21h entry below, which reaches them through CS.
volatile uint8_t brkprobeFunction;
volatile uint16_t brkprobeCountdown;
volatile uint16_t brkprobeCalls;
volatile uint8_t brkprobeGiven;
volatile uint16_t brkprobeStackAtBreak;
volatile uint32_t brkprobeOld21;  // offset low, segment high
// The driver's stack and frame across INT 21h AH=4Bh, which DOS 2 does not
// keep.
volatile uint16_t brkprobeSavedSS;
volatile uint32_t brkprobeSavedESP;
volatile uint32_t brkprobeSavedEBP;
void brkprobeEntry21();
void brkprobeShellBreak();
}

asm(R"(
        .pushsection .text.brkprobe_entry, "ax", @progbits
        .code16
/* INT 21h while the program runs. Every call of another function, and of
   the function once the countdown is over, goes on to DOS untouched. */
        .globl  brkprobeEntry21
brkprobeEntry21:
        cmpb    %cs:brkprobeFunction, %ah
        jne     9f
        incw    %cs:brkprobeCalls
        cmpw    $0, %cs:brkprobeCountdown
        je      9f
        decw    %cs:brkprobeCountdown
        jnz     9f
        movb    $1, %cs:brkprobeGiven
        movw    %sp, %cs:brkprobeStackAtBreak
        clc
        int     $0x23
        jnc     2f
        cmpw    %sp, %cs:brkprobeStackAtBreak
        je      9f                      /* RETF 2 or IRET: the carry is not looked at */
        addw    $2, %sp                 /* RETF left the flags word */
        movw    $0x4C00, %ax            /* the program is ended with status 0 */
        jmp     9f
2:      cmpw    %sp, %cs:brkprobeStackAtBreak
        je      9f
        addw    $2, %sp
9:      ljmp    *%cs:brkprobeOld21

/* INT 23h as a shell leaves it: end the program. */
        .globl  brkprobeShellBreak
brkprobeShellBreak:
        stc
        lret
        .code16gcc                      /* back to the compiled code's mode */
        .popsection
)");

namespace {

struct ExecBlock {
  uint16_t environment;  // 0: a copy of the driver's
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment;
  uint16_t fcb2Offset, fcb2Segment;
};

constexpr uint16_t kEnvironmentParagraphs = 64;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* text) {
  while (isBlank(*text)) ++text;
  return text;
}

// Reads a number in base `base` and moves `text` past it.
uint16_t readNumber(const char*& text, uint16_t base) {
  uint16_t value = 0;
  for (;; ++text) {
    const char c = upperCaseByte(*text);
    uint16_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint16_t>(c - '0');
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint16_t>(c - 'A' + 10);
    } else {
      return value;
    }
    value = static_cast<uint16_t>(value * base + digit);
  }
}

uint16_t codeSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// INT 21h AH=4Ah on the driver's own block: 64 KiB stay, the rest is free
// for the program.
bool keepOneSegment() {
  uint16_t ax = 0x4A00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(static_cast<uint16_t>(0x1000)) : "memory");
  return !failed;
}

// A new environment block for the driver, holding a copy of its old one.
bool enlargeEnvironment() {
  uint16_t ax = 0x4800;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(kEnvironmentParagraphs) : "memory");
  if (failed) return false;
  const uint16_t psp = platform::ownPspSegment();
  const uint16_t old = platform::readMemoryWord(psp, 0x2C);
  uint16_t size = static_cast<uint16_t>(platform::readMemoryWord(static_cast<uint16_t>(old - 1), 3) * 16);
  if (size > kEnvironmentParagraphs * 16) size = kEnvironmentParagraphs * 16;
  for (uint16_t i = 0; i < kEnvironmentParagraphs * 16; ++i)
    platform::writeMemoryByte(ax, i, i < size ? platform::readMemoryByte(old, i) : 0);
  platform::writeMemoryByte(psp, 0x2C, static_cast<uint8_t>(ax));
  platform::writeMemoryByte(psp, 0x2D, static_cast<uint8_t>(ax >> 8));
  return true;
}

uint32_t interruptVector(uint8_t number) {
  return (static_cast<uint32_t>(platform::readMemoryWord(0, static_cast<uint16_t>(number * 4 + 2))) << 16) |
         platform::readMemoryWord(0, static_cast<uint16_t>(number * 4));
}

void setInterruptVector(uint8_t number, uint32_t vector) {
  uint16_t ax = static_cast<uint16_t>(0x2500 | number);
  asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
               : "+a"(ax)
               : "d"(static_cast<uint16_t>(vector)), "r"(static_cast<uint16_t>(vector >> 16))
               : "memory");
}

// INT 21h AX=4B00h; 0 when the program ran, else DOS's error code.
uint16_t execute(const char* program, const ExecBlock* block) {
  uint16_t ax = 0x4B00;
  bool failed;
  asm volatile(
      "movw %%ss, %%cs:brkprobeSavedSS\n\t"
      "movl %%esp, %%cs:brkprobeSavedESP\n\t"
      "movl %%ebp, %%cs:brkprobeSavedEBP\n\t"
      "int $0x21\n\t"
      "cli\n\t"
      "movw %%cs:brkprobeSavedSS, %%ss\n\t"
      "movl %%cs:brkprobeSavedESP, %%esp\n\t"
      "sti\n\t"
      "movl %%cs:brkprobeSavedEBP, %%ebp\n\t"
      "pushw %%cs\n\t"
      "popw %%ds\n\t"
      "pushw %%cs\n\t"
      "popw %%es"
      : "+a"(ax), "=@ccc"(failed)
      : "d"(program), "b"(block)
      : "ecx", "esi", "edi", "memory");
  return failed ? ax : 0;
}

uint16_t childReturnCode() {
  uint16_t ax = 0x4D00;
  asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
  return ax;
}

// Writes the PATH entry of the driver's environment.
void writePath() {
  const uint16_t environment = platform::readMemoryWord(platform::ownPspSegment(), 0x2C);
  uint16_t offset = 0;
  while (platform::readMemoryByte(environment, offset) != 0 && offset < kEnvironmentParagraphs * 16) {
    const bool isPath = platform::readMemoryByte(environment, offset) == 'P' &&
                        platform::readMemoryByte(environment, static_cast<uint16_t>(offset + 1)) == 'A' &&
                        platform::readMemoryByte(environment, static_cast<uint16_t>(offset + 2)) == 'T' &&
                        platform::readMemoryByte(environment, static_cast<uint16_t>(offset + 3)) == 'H' &&
                        platform::readMemoryByte(environment, static_cast<uint16_t>(offset + 4)) == '=';
    const uint16_t start = offset;
    while (platform::readMemoryByte(environment, offset) != 0) ++offset;
    if (isPath) {
      for (uint16_t i = start; i < offset; ++i) {
        const char c = static_cast<char>(platform::readMemoryByte(environment, i));
        platform::writeStandardOutput(&c, 1);
      }
      writeText("\r\n");
      return;
    }
    ++offset;
  }
  writeText("no PATH\r\n");
}

char programName[80];
char programTail[128];  // count byte, text, CR
ExecBlock execBlock;

}  // namespace

extern "C" uint8_t dosMain() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  char args[128];
  for (uint16_t i = 0; i < length; ++i) args[i] = tail[i];
  args[length] = '\0';

  const char* p = skipBlanks(args);
  brkprobeFunction = static_cast<uint8_t>(readNumber(p, 16));
  p = skipBlanks(p);
  brkprobeCountdown = readNumber(p, 10);
  p = skipBlanks(p);
  uint16_t n = 0;
  while (*p != '\0' && !isBlank(*p) && n + 1u < sizeof programName) programName[n++] = *p++;
  programName[n] = '\0';
  // The rest, leading blank included, as the shell passes a tail.
  uint16_t t = 0;
  while (*p != '\0' && t < 125) programTail[1 + t++] = *p++;
  while (t > 0 && programTail[t] == ' ') --t;  // the blank DOS leaves before a redirection
  programTail[0] = static_cast<char>(t);
  programTail[1 + t] = '\r';

  if (n == 0 || !keepOneSegment() || !enlargeEnvironment()) {
    writeText("BRKPROBE\r\ncannot start\r\n");
    return 1;
  }
  const uint16_t segment = codeSegment();
  execBlock = ExecBlock{
      0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(programTail)), segment, 0x5C, segment, 0x6C, segment};

  const uint32_t oldBreak = interruptVector(0x23);
  const uint16_t shellBreak = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&brkprobeShellBreak));
  setInterruptVector(0x23, (static_cast<uint32_t>(segment) << 16) | shellBreak);
  brkprobeOld21 = interruptVector(0x21);
  const uint16_t entry = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&brkprobeEntry21));
  setInterruptVector(0x21, (static_cast<uint32_t>(segment) << 16) | entry);
  const uint16_t error = execute(programName, &execBlock);
  setInterruptVector(0x21, brkprobeOld21);
  setInterruptVector(0x23, oldBreak);

  writeText("BRKPROBE\r\n");
  if (error != 0) {
    writeText("exec error ");
    writeNumber(error);
    writeText("\r\n");
    return 1;
  }
  const uint16_t code = childReturnCode();
  writeText("status ");
  writeCount(code >> 8);
  writeNumber(code & 0xFF);
  writeText("\r\ncalls ");
  writeNumber(brkprobeCalls);
  writeText("\r\nbreak ");
  writeNumber(brkprobeGiven);
  writeText("\r\n");
  writePath();
  return 0;
}
