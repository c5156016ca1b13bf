// Conventional memory access by segment and offset, the program's own PSP
// segment and where DOS's chain of memory blocks starts. Off DOS this is a
// memory image of the implementer's choosing.
#pragma once

#include <cstdint>

namespace platform {

uint16_t ownPspSegment();
// The segment of the first memory control block, the start of the chain in
// which DOS keeps every memory block (DOS: the word in front of its list of
// lists, INT 21h AH=52h).
uint16_t firstMemoryControlBlock();
// The segment of the first memory control block of upper memory (the
// blocks above 640 KiB that a UMB provider adds), where its own chain
// starts; kNoUpperMemory when DOS names none. DOS 5 and later keep it in
// the list of lists at offset 66h (FFFFh there when there is none). While
// upper memory is linked, the chain from the first MCB runs on into it
// too; while it is unlinked (DOS's default), the conventional chain ends
// below 640 KiB and only this start leads to the blocks up there.
constexpr uint16_t kNoUpperMemory = 0xFFFF;
uint16_t upperMemoryChainStart();
uint8_t readMemoryByte(uint16_t segment, uint16_t offset);
void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value);

// ---- Built on the byte access, the same on every target (dos_memory.cpp) ----

// The little-endian word at segment:offset; the second byte comes from the
// next offset of the same segment.
uint16_t readMemoryWord(uint16_t segment, uint16_t offset);
// Moves `count` bytes inside one segment; overlapping runs move intact.
void moveMemoryBytes(uint16_t segment, uint16_t from, uint16_t to, uint16_t count);

}  // namespace platform
