#include "common/wait_ticks.h"

#include "platform/ticks.h"

void waitTicks(int16_t ticks) {
  // Count in 32 bits so that -32768 has a magnitude.
  int32_t remaining = ticks < 0 ? -static_cast<int32_t>(ticks) : ticks;
  while (remaining-- > 0) {
    const uint8_t start = platform::readTickLow();
    while (platform::readTickLow() == start) platform::pauseBriefly();
  }
}
