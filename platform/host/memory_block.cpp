// The memory block on Linux: from the heap, zero-filled, never given back.
#include "platform/memory_block.h"

#include <cstdlib>

namespace platform {

void* obtainMemoryBlock(uint16_t size) { return std::calloc(size, 1); }

}  // namespace platform
