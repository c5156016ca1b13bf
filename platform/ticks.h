// The PC system timer tick, about 18.2 per second.
#pragma once

#include <cstdint>

namespace platform {

// The low byte of the BIOS tick count (0040:006C on DOS).
uint8_t readTickLow();
// Called by loops that poll for a change: lets the processor rest briefly
// (a few milliseconds at most) where the platform can do so.
void pauseBriefly();

}  // namespace platform
