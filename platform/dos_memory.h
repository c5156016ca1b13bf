// Conventional memory access by segment and offset, and the program's own
// PSP segment. Off DOS this is a memory image of the implementer's choosing.
#pragma once

#include <cstdint>

namespace platform {

uint16_t ownPspSegment();
uint8_t readMemoryByte(uint16_t segment, uint16_t offset);
void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value);

// ---- Built on the byte access, the same on every target (dos_memory.cpp) ----

// The little-endian word at segment:offset; the second byte comes from the
// next offset of the same segment.
uint16_t readMemoryWord(uint16_t segment, uint16_t offset);
// Moves `count` bytes inside one segment; overlapping runs move intact.
void moveMemoryBytes(uint16_t segment, uint16_t from, uint16_t to, uint16_t count);

}  // namespace platform
