// The part of the memory access that is built on the byte access and so is
// the same on every target.
#include "platform/dos_memory.h"

namespace platform {

uint16_t readMemoryWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(readMemoryByte(segment, offset) |
                               (readMemoryByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

// Each byte is read before any byte is written over it: from the front when
// the run moves down, from the back when it moves up.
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

}  // namespace platform
