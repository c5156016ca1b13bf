// Fake conventional memory behind platform/dos_memory.h: a 1 MiB image
// with a log of every access.
#include "platform/dos_memory.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

constexpr uint32_t kImageSize = 1u << 20;
constexpr uint16_t kStartingOwnPsp = 0x1000;

struct Memory {
  std::vector<uint8_t> image = std::vector<uint8_t>(kImageSize, 0);
  std::vector<MemoryAccess> accesses;
  uint16_t ownPsp = kStartingOwnPsp;
  uint16_t firstMcb = 0;
  uint16_t upperMcb = platform::kNoUpperMemory;
};

Memory memory;

uint32_t linear(uint16_t segment, uint16_t offset) { return (static_cast<uint32_t>(segment) << 4) + offset; }

// The byte at a linear address. Segment:offset reaches up to 64 KiB past
// the first MiB; an access there is a misuse (the logic never goes near
// it) and reaches a scratch byte that reads 0.
uint8_t& byteAt(uint32_t address, bool write) {
  static uint8_t scratch;
  memory.accesses.push_back(MemoryAccess{address, write});
  if (address < memory.image.size()) return memory.image[address];
  reportMisuse("memory beyond the first MiB was accessed");
  scratch = 0;
  return scratch;
}

}  // namespace

// The image keeps its storage from one reset to the next: a new MiB for
// each would be mapped and unmapped again every time (the fuzz targets
// reset for every input).
void resetMemory() {
  memory.image.assign(kImageSize, 0);
  memory.accesses.clear();
  memory.ownPsp = kStartingOwnPsp;
  memory.firstMcb = 0;
  memory.upperMcb = platform::kNoUpperMemory;
}

std::vector<uint8_t>& memoryImage() { return memory.image; }
void setOwnPspSegment(uint16_t segment) { memory.ownPsp = segment; }
void setFirstMemoryControlBlock(uint16_t segment) { memory.firstMcb = segment; }
void setUpperMemoryChainStart(uint16_t segment) { memory.upperMcb = segment; }
const std::vector<MemoryAccess>& memoryAccessLog() { return memory.accesses; }
void clearMemoryAccessLog() { memory.accesses.clear(); }

}  // namespace fake

namespace platform {

uint16_t ownPspSegment() { return fake::memory.ownPsp; }

uint16_t firstMemoryControlBlock() { return fake::memory.firstMcb; }

uint16_t upperMemoryChainStart() { return fake::memory.upperMcb; }

uint8_t readMemoryByte(uint16_t segment, uint16_t offset) { return fake::byteAt(fake::linear(segment, offset), false); }

void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  if (fake::programEnded()) return;
  fake::byteAt(fake::linear(segment, offset), true) = value;
}

}  // namespace platform
