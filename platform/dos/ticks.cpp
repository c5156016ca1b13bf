// The BIOS timer tick.
#include "platform/ticks.h"

#include "platform/dos_memory.h"

namespace platform {

uint8_t readTickLow() { return readMemoryByte(0x0040, 0x006C); }

void pauseBriefly() {}

}  // namespace platform
