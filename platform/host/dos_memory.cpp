// Linux has no DOS memory: the programs see a small image in which their own
// PSP names no parent process, so the environment of a parent is never found.
// Like DOS memory, the image is a chain of memory blocks: one, the
// program's own, with its memory control block in the paragraph in front of
// the PSP; there is no upper memory.
#include "platform/dos_memory.h"

namespace {

constexpr uint16_t kPspSegment = 0x0100;
constexpr uint16_t kMcbSegment = kPspSegment - 1;
constexpr uint32_t kImageSize = 0x1100 + 0x100;  // the PSP's 256 bytes, and a little room

struct Image {
  uint8_t bytes[kImageSize] = {};  // zero: the parent field at PSP offset 0x16 reads 0
  Image() {
    uint8_t* mcb = &bytes[kMcbSegment << 4];
    mcb[0] = 'Z';  // the last block of the chain
    mcb[1] = static_cast<uint8_t>(kPspSegment);
    mcb[2] = static_cast<uint8_t>(kPspSegment >> 8);
    constexpr uint16_t kParagraphs = (kImageSize >> 4) - kPspSegment;
    mcb[3] = static_cast<uint8_t>(kParagraphs);
    mcb[4] = static_cast<uint8_t>(kParagraphs >> 8);
  }
};

uint8_t* at(uint16_t segment, uint16_t offset) {
  static Image image;
  const uint32_t address = (static_cast<uint32_t>(segment) << 4) + offset;
  return address < kImageSize ? &image.bytes[address] : nullptr;
}

}  // namespace

namespace platform {

uint16_t ownPspSegment() { return kPspSegment; }

uint16_t firstMemoryControlBlock() { return kMcbSegment; }

uint16_t upperMemoryChainStart() { return kNoUpperMemory; }

uint8_t readMemoryByte(uint16_t segment, uint16_t offset) {
  const uint8_t* byte = at(segment, offset);
  return byte != nullptr ? *byte : 0;
}

void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  uint8_t* byte = at(segment, offset);
  if (byte != nullptr) *byte = value;
}

}  // namespace platform
