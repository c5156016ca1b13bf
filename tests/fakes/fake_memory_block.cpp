// Fake memory block behind platform/memory_block.h: held by the fake, and
// refused on request.
#include "platform/memory_block.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

struct MemoryBlock {
  bool refused = false;
  std::vector<uint8_t> bytes;
};

MemoryBlock block;

}  // namespace

void resetMemoryBlock() { block = MemoryBlock{}; }
void refuseMemoryBlock() { block.refused = true; }
const std::vector<uint8_t>& memoryBlock() { return block.bytes; }

}  // namespace fake

namespace platform {

void* obtainMemoryBlock(uint16_t size) {
  if (fake::block.refused) return nullptr;
  if (!fake::block.bytes.empty()) fake::reportMisuse("obtainMemoryBlock() was called a second time in one run");
  fake::block.bytes.assign(size, 0);
  return fake::block.bytes.data();
}

}  // namespace platform
