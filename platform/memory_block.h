// Memory a program obtains once, at start-up, and keeps until it ends.
#pragma once

#include <cstdint>

namespace platform {

// A block of `size` bytes, every byte zero; nullptr when the memory is not
// there. Called once per run.
void* obtainMemoryBlock(uint16_t size);

}  // namespace platform
