// DOS process services: the version, the command tail, standard output, the
// exit.
#include "platform/process.h"

#include "platform/dos_memory.h"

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
  static char tail[kLongestCommandTail + 1];
  const uint16_t psp = ownPspSegment();
  const uint8_t count = readMemoryByte(psp, 0x80);
  length = count < kLongestCommandTail ? count : kLongestCommandTail;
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

}  // namespace platform
