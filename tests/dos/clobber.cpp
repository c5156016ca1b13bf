// CLOBBER.COM: stays resident and passes every INT 10h and INT 16h call on
// to the BIOS, then changes the upper halves of EAX, EBX, ECX, EDX, ESI, EDI
// and EBP before it returns, as some BIOSes do (they save only the 16-bit
// registers around code of their own that uses 32-bit ones). The low halves
// and the flags stay as the BIOS left them. A program run after it must
// work as before: the FreeDOS tests run TOLO.COM after it.
#include <cstdint>

extern "C" {
// Read by the entries through CS, the program's segment.
uint32_t clobberOldVideo;
uint32_t clobberOldKeyboard;
void clobberVideoEntry();
void clobberKeyboardEntry();
extern const char __bss_end[];
}

asm(R"(
        .pushsection .text.clobber_entries, "ax", @progbits
        .code16
/* The BIOS's answer in the flags (INT 16h AH=01h: ZF) is passed on:
   LRETW $2 drops the caller's flags word. ROL and MOV leave ZF alone. */
        .macro  CLOBBER reg
        roll    $16, %e\reg
        movw    $0xA55A, %\reg
        roll    $16, %e\reg
        .endm
        .macro  CLOBBER_ALL
        CLOBBER ax
        CLOBBER bx
        CLOBBER cx
        CLOBBER dx
        CLOBBER si
        CLOBBER di
        CLOBBER bp
        .endm
        .globl  clobberVideoEntry
clobberVideoEntry:
        pushfw
        lcallw  *%cs:clobberOldVideo
        CLOBBER_ALL
        lretw   $2
        .globl  clobberKeyboardEntry
clobberKeyboardEntry:
        pushfw
        lcallw  *%cs:clobberOldKeyboard
        CLOBBER_ALL
        lretw   $2
        .popsection
)");

namespace {

uint32_t takeVector(uint8_t number, void (*entry)()) {
  uint16_t ax = static_cast<uint16_t>(0x3500 | number);
  uint16_t bx, es;
  asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es" : "+a"(ax), "=r"(es), "=b"(bx) : : "memory");
  ax = static_cast<uint16_t>(0x2500 | number);
  asm volatile("int $0x21" : "+a"(ax) : "d"(entry) : "memory");
  return (static_cast<uint32_t>(es) << 16) | bx;
}

}  // namespace

extern "C" uint8_t dosMain() {
  clobberOldVideo = takeVector(0x10, clobberVideoEntry);
  clobberOldKeyboard = takeVector(0x16, clobberKeyboardEntry);
  // Resident: the PSP and the program with its data, in paragraphs.
  const uint16_t paragraphs = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(__bss_end) + 15) >> 4);
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100)), "d"(paragraphs) : "memory");
  __builtin_unreachable();
}
