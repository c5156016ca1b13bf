// The memory block on Linux: from the heap, zero-filled, never given back.
#include "platform/memory_block.h"

#include <stdlib.h>

namespace platform {

void* obtainMemoryBlock(uint16_t size) { return calloc(size, 1); }

}  // namespace platform
