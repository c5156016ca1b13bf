// The Linux tick count as a function of the monotonic clock, for tests.
#pragma once

#include <cstdint>

namespace host {

// Ticks of the PC timer (1193182 / 65536 per second) that have passed after
// `nanoseconds` of the monotonic clock.
uint64_t ticksAt(uint64_t nanoseconds);

}  // namespace host
