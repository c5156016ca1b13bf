// KEYPROBE.COM: the program the key-feeding driver's own tests run under
// it. It asks the keyboard service for keys the way its command tail says,
// writes one line per key to standard output and shows on the screen where
// it stands. The tail is a set of letters, in any order:
//
//   E  the enhanced functions 11h and 10h instead of 01h and 00h
//   W  only reads that wait (00h or 10h), no polls
//   P  after each key a pause of 10 timer ticks without keyboard requests:
//      row 3 shows "PAUSE" meanwhile and "READY" afterwards
//   B  stores 'z' (2C7Ah) in the BIOS keyboard buffer with function 05h at
//      the start
//   I  installs an INT 23h handler that counts and returns with IRET
//   C  the same, returning with RETF and the carry clear
//   S  the same, returning with RETF and the carry set (asks for the end)
//
// It always hooks INT 1Bh with a handler that counts (and puts the vector
// back when it ends). Before each poll, row 1 shows "polls N", the polls
// since the last key that found none; row 2 shows the last key. For every
// key it writes
//   key KKKK polls N ticks T int23 A int1b B regs R
// with the key word in hexadecimal, the polls before it, the timer ticks
// since the key before it (or the start), the two interrupt counts, and
// "ok" when every register but AX and the flags (32 bits wide, segment
// registers and ESP included) came back from each keyboard call as it was
// passed, else "changed". Esc ends the program; the exit code is the
// number of keys taken, Esc included.
#include <cstdint>

#include "common/ascii.h"
#include "platform/process.h"
#include "tests/dos/probe_output.h"

extern "C" {
uint32_t probeEspBefore;
uint16_t probeFlagsAfter;
uint16_t probeAxAfter;
uint8_t probeChanged;
uint16_t probeBreaks23;
uint16_t probeBreaks1B;
uint32_t probeKeyboard(uint16_t ax);
void probeBreakIret();
void probeBreakRetfClear();
void probeBreakRetfSet();
void probeBreak1B();
}

asm(R"(
        .pushsection .text.keyprobe_entries, "ax", @progbits
        .code16

/* uint32_t probeKeyboard(ax): INT 16h with AX and a known value in every
   other register. Returns AX after the call in bits 0-15, ZF in bit 16,
   and bit 17 when any other register came back changed. */
        .globl  probeKeyboard
probeKeyboard:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %fs
        pushw   %gs
        movl    24(%esp), %eax
        andl    $0xFFFF, %eax
        orl     $0xA5A50000, %eax
        movl    $0x11112222, %ebx
        movl    $0x33334444, %ecx
        movl    $0x55556666, %edx
        movl    $0x77778888, %esi
        movl    $0x9999AAAA, %edi
        movl    $0xBBBBCCCC, %ebp
        pushw   $0x1357
        popw    %fs
        pushw   $0x2468
        popw    %gs
        movl    %esp, %cs:probeEspBefore
        int     $0x16
        pushfw
        popw    %cs:probeFlagsAfter
        movw    %ax, %cs:probeAxAfter
        movb    $1, %cs:probeChanged
        cmpl    %esp, %cs:probeEspBefore
        jne     1f
        shrl    $16, %eax
        cmpw    $0xA5A5, %ax
        jne     1f
        cmpl    $0x11112222, %ebx
        jne     1f
        cmpl    $0x33334444, %ecx
        jne     1f
        cmpl    $0x55556666, %edx
        jne     1f
        cmpl    $0x77778888, %esi
        jne     1f
        cmpl    $0x9999AAAA, %edi
        jne     1f
        cmpl    $0xBBBBCCCC, %ebp
        jne     1f
        movw    %fs, %ax
        cmpw    $0x1357, %ax
        jne     1f
        movw    %gs, %ax
        cmpw    $0x2468, %ax
        jne     1f
        movw    %cs, %bx
        movw    %ds, %ax
        cmpw    %ax, %bx
        jne     1f
        movw    %es, %ax
        cmpw    %ax, %bx
        jne     1f
        movw    %ss, %ax
        cmpw    %ax, %bx
        jne     1f
        movb    $0, %cs:probeChanged
1:      popw    %gs
        popw    %fs
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        movzwl  %cs:probeAxAfter, %eax
        testw   $0x40, %cs:probeFlagsAfter
        jz      2f
        orl     $0x10000, %eax
2:      cmpb    $0, %cs:probeChanged
        je      3f
        orl     $0x20000, %eax
3:      retl

        .globl  probeBreakIret
probeBreakIret:
        incw    %cs:probeBreaks23
        iret

        .globl  probeBreakRetfClear
probeBreakRetfClear:
        incw    %cs:probeBreaks23
        clc
        lretw

        .globl  probeBreakRetfSet
probeBreakRetfSet:
        incw    %cs:probeBreaks23
        stc
        lretw

        .globl  probeBreak1B
probeBreak1B:
        incw    %cs:probeBreaks1B
        iret

        .code16gcc
        .popsection
)");

namespace {

bool regsChanged = false;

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

uint32_t getVector(uint8_t number) {
  return (static_cast<uint32_t>(peekByte(0, number * 4 + 2) | (peekByte(0, number * 4 + 3) << 8)) << 16) |
         static_cast<uint16_t>(peekByte(0, number * 4) | (peekByte(0, number * 4 + 1) << 8));
}

void setVector(uint8_t number, uint32_t far) {
  uint16_t ax = static_cast<uint16_t>(0x2500 | number);
  asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
               : "+a"(ax)
               : "d"(static_cast<uint16_t>(far)), "r"(static_cast<uint16_t>(far >> 16))
               : "memory", "cc");
}

uint32_t farPointerTo(void (*entry)()) {
  return (static_cast<uint32_t>(ownSegment()) << 16) |
         static_cast<uint16_t>(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(entry)));
}

// Text at a 0-based row and column of page 0, in attribute 07h.
void show(uint16_t row, uint16_t column, const char* text) {
  const uint16_t segment = peekByte(0x40, 0x63) == 0xB4 ? 0xB000 : 0xB800;
  const uint16_t columns = peekByte(0x40, 0x4A);
  uint16_t offset = static_cast<uint16_t>((row * columns + column) * 2);
  for (; *text != '\0'; ++text, offset = static_cast<uint16_t>(offset + 2)) {
    pokeByte(segment, offset, static_cast<uint8_t>(*text));
    pokeByte(segment, static_cast<uint16_t>(offset + 1), 0x07);
  }
}

// "NAME value" padded with blanks to 16 columns, at column 0 of `row`.
void showCount(uint16_t row, const char* name, uint16_t value, bool hex) {
  char text[17];
  uint16_t n = 0;
  while (*name != '\0') text[n++] = *name++;
  text[n++] = ' ';
  if (hex) {
    for (int shift = 12; shift >= 0; shift -= 4) text[n++] = "0123456789ABCDEF"[(value >> shift) & 0xF];
  } else {
    n = static_cast<uint16_t>(n + formatDecimal(value, text + n));
  }
  while (n < 16) text[n++] = ' ';
  text[n] = '\0';
  show(row, 0, text);
}

void writeHex(uint16_t value) {
  char text[5];
  for (int i = 0; i < 4; ++i) text[i] = "0123456789ABCDEF"[(value >> (12 - 4 * i)) & 0xF];
  text[4] = '\0';
  writeText(text);
}

uint32_t call(uint16_t ax) {
  const uint32_t answer = probeKeyboard(ax);
  if ((answer & 0x20000) != 0) regsChanged = true;
  return answer;
}

bool tailHas(char letter) {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  for (uint16_t i = 0; i < length; ++i)
    if (upperCaseByte(tail[i]) == letter) return true;
  return false;
}

void pause(uint16_t ticks) {
  for (uint16_t i = 0; i < ticks; ++i) {
    const uint8_t seen = peekByte(0x40, 0x6C);
    while (peekByte(0x40, 0x6C) == seen) {
    }
  }
}

}  // namespace

extern "C" uint8_t dosMain() {
  const bool enhanced = tailHas('E');
  const bool waitsOnly = tailHas('W');
  const bool pauses = tailHas('P');
  if (tailHas('I')) setVector(0x23, farPointerTo(probeBreakIret));
  if (tailHas('C')) setVector(0x23, farPointerTo(probeBreakRetfClear));
  if (tailHas('S')) setVector(0x23, farPointerTo(probeBreakRetfSet));
  const uint32_t old1B = getVector(0x1B);
  setVector(0x1B, farPointerTo(probeBreak1B));
  if (tailHas('B')) {
    uint16_t ax = 0x0500;
    asm volatile("int $0x16" : "+a"(ax) : "c"(static_cast<uint16_t>(0x2C7A)) : "cc", "memory");
  }

  uint8_t keys = 0;
  uint16_t since = tickCount();
  for (;;) {
    uint16_t polls = 0;
    if (!waitsOnly) {
      for (;;) {
        showCount(0, "polls", polls, false);
        if ((call(enhanced ? 0x1100 : 0x0100) & 0x10000) == 0) break;
        ++polls;
      }
    }
    const uint16_t key = static_cast<uint16_t>(call(enhanced ? 0x1000 : 0x0000));
    ++keys;
    const uint16_t now = tickCount();
    writeText("key ");
    writeHex(key);
    writeText(" polls ");
    writeCount(polls);
    writeText("ticks ");
    writeCount(static_cast<uint16_t>(now - since));
    writeText("int23 ");
    writeCount(probeBreaks23);
    writeText("int1b ");
    writeCount(probeBreaks1B);
    writeText(regsChanged ? "regs changed\r\n" : "regs ok\r\n");
    showCount(1, "key", key, true);
    if (key == 0x011B) break;
    if (pauses) {
      show(2, 0, "PAUSE");
      pause(10);
      show(2, 0, "READY");
    }
    since = tickCount();
  }
  setVector(0x1B, old1B);
  return keys;
}
