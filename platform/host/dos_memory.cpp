// Linux has no DOS memory: the programs see a small image in which their own
// PSP names no parent process, so the environment of a parent is never found.
#include "platform/dos_memory.h"

namespace {

constexpr uint16_t kPspSegment = 0x0100;
constexpr uint32_t kImageSize = 0x1100 + 0x100;  // the PSP's 256 bytes, and a little room
uint8_t image[kImageSize];                       // all zero: the parent field at PSP offset 0x16 reads 0

uint8_t* at(uint16_t segment, uint16_t offset) {
  const uint32_t address = (static_cast<uint32_t>(segment) << 4) + offset;
  return address < kImageSize ? &image[address] : nullptr;
}

}  // namespace

namespace platform {

uint16_t ownPspSegment() { return kPspSegment; }

uint8_t readMemoryByte(uint16_t segment, uint16_t offset) {
  const uint8_t* byte = at(segment, offset);
  return byte != nullptr ? *byte : 0;
}

void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  uint8_t* byte = at(segment, offset);
  if (byte != nullptr) *byte = value;
}

}  // namespace platform
