// The memory block of a .COM program: part of its own 64 KiB segment, which
// the start-up code has made sure DOS gave it whole (else the program ended
// there with "Out of memory"). It lies in .bss, which the start-up code has
// zeroed.
#include "platform/memory_block.h"

namespace {
constexpr uint16_t kBlockSize = 32768;  // the viewer's text buffer
uint8_t block[kBlockSize];
bool given;
}  // namespace

namespace platform {

void* obtainMemoryBlock(uint16_t size) {
  if (given || size > kBlockSize) return nullptr;
  given = true;
  return block;
}

}  // namespace platform
