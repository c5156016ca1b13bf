// Conventional memory by segment and offset, and the program's own PSP.
#include "platform/dos_memory.h"

#include "platform/process.h"

namespace platform {

uint16_t ownPspSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

uint16_t firstMemoryControlBlock() {
  // ES:BX points at the list of lists; the segment of the first memory
  // control block is the word just in front of it.
  uint16_t ax = 0x5200;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es:-2(%%bx), %%ax\n\tpopw %%es" : "+a"(ax) : : "bx", "memory");
  return ax;
}

uint16_t upperMemoryChainStart() {
  // The field at offset 66h of the list of lists exists from DOS 5 on.
  if (dosVersion().major < 5) return kNoUpperMemory;
  uint16_t ax = 0x5200;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es:0x66(%%bx), %%ax\n\tpopw %%es" : "+a"(ax) : : "bx", "memory");
  return ax;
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

void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

}  // namespace platform
