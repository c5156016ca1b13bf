// The 18.2 Hz PC timer tick, derived from the monotonic clock.
#include "platform/ticks.h"

#include <time.h>

#include "platform/host/tick_clock.h"

namespace host {

uint64_t ticksAt(uint64_t nanoseconds) {
  // The PC timer ticks 1193182 / 65536 times a second (about 18.2065). The
  // count comes from the whole time in one division, so that every tick
  // period has the same length, across second boundaries too; in 128 bits
  // because nanoseconds times 1193182 outgrow 64 bits after a few days.
  return static_cast<uint64_t>(static_cast<unsigned __int128>(nanoseconds) * 1193182u / (65536ull * 1000000000ull));
}

namespace {
void (*pauseHook)() = nullptr;
}  // namespace

void setPauseHook(void (*hook)()) { pauseHook = hook; }

}  // namespace host

namespace platform {

uint8_t readTickLow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint8_t>(
      host::ticksAt(static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec)));
}

void pauseBriefly() {
  if (host::pauseHook != nullptr) host::pauseHook();
  // One millisecond: far below a tick (about 55 ms), so waits stay exact,
  // while a polling loop leaves the processor idle.
  const timespec pause{0, 1000000};
  nanosleep(&pause, nullptr);
}

}  // namespace platform
