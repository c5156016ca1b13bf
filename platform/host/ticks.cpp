// The 18.2 Hz PC timer tick, derived from the monotonic clock.
#include "platform/ticks.h"

#include <time.h>

namespace platform {

uint8_t readTickLow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The PC timer ticks 1193182 / 65536 times a second (about 18.2065).
  const unsigned long long nanoseconds =
      static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + static_cast<unsigned long long>(now.tv_nsec);
  const unsigned long long ticks = nanoseconds / 1000000000ull * 1193182ull / 65536ull +
                                   (nanoseconds % 1000000000ull) * 1193182ull / 65536ull / 1000000000ull;
  return static_cast<uint8_t>(ticks);
}

void pauseBriefly() {
  // One millisecond: far below a tick (about 55 ms), so waits stay exact,
  // while a polling loop leaves the processor idle.
  const timespec pause{0, 1000000};
  nanosleep(&pause, nullptr);
}

}  // namespace platform
