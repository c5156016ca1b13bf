// DOS process services, conventional memory, ports and the BIOS tick.
#include "platform/dos_memory.h"
#include "platform/ports.h"
#include "platform/process.h"
#include "platform/ticks.h"

namespace platform {

DosVersion dosVersion() {
  uint16_t ax = 0x3000;
  uint16_t bx, cx;  // DOS 5 and later return the OEM number and serial here
  asm volatile("int $0x21" : "+a"(ax), "=b"(bx), "=c"(cx) : : "memory");
  (void)bx;
  (void)cx;
  return DosVersion{static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8)};
}

const char* commandTail(uint16_t& length) {
  // The PSP holds the count at 0x80 and the text from 0x81. Copied out,
  // because directory searches and reads must not be able to overwrite it.
  static char tail[128];
  const uint16_t psp = ownPspSegment();
  const uint8_t count = readMemoryByte(psp, 0x80);
  length = count < 127 ? count : 127;
  for (uint16_t i = 0; i < length; ++i)
    tail[i] = static_cast<char>(readMemoryByte(psp, static_cast<uint16_t>(0x81 + i)));
  tail[length] = '\0';
  return tail;
}

bool switchMayStandAt(uint16_t, uint16_t) { return true; }

void writeStandardOutput(const char* text, uint16_t length) {
  uint16_t ax = 0x4000;
  asm volatile("int $0x21" : "+a"(ax) : "b"(static_cast<uint16_t>(1)), "c"(length), "d"(text) : "memory", "cc");
}

void exitProcess(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)));
  __builtin_unreachable();
}

uint16_t ownPspSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// Far memory is reached through FS, which the compiled code never uses, so
// DS = ES = SS stays intact.
uint8_t readMemoryByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

uint16_t readMemoryWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(readMemoryByte(segment, offset) |
                               (readMemoryByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

void moveMemoryBytes(uint16_t segment, uint16_t from, uint16_t to, uint16_t count) {
  if (to < from) {
    for (uint16_t i = 0; i < count; ++i)
      writeMemoryByte(segment, static_cast<uint16_t>(to + i), readMemoryByte(segment, static_cast<uint16_t>(from + i)));
  } else {
    for (uint16_t i = count; i > 0; --i)
      writeMemoryByte(segment, static_cast<uint16_t>(to + i - 1),
                      readMemoryByte(segment, static_cast<uint16_t>(from + i - 1)));
  }
}

uint8_t readPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "d"(port));
  return value;
}

void writePort(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "d"(port)); }

uint8_t readTickLow() { return readMemoryByte(0x0040, 0x006C); }

void pauseBriefly() {}

}  // namespace platform
