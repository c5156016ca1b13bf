// The Linux tick count as a function of the monotonic clock, for tests.
#pragma once

#include <cstdint>

namespace host {

// Ticks of the PC timer (1193182 / 65536 per second) that have passed after
// `nanoseconds` of the monotonic clock.
uint64_t ticksAt(uint64_t nanoseconds);

// Called at the start of every pause (platform::pauseBriefly): the terminal
// sets it so that what was drawn before a pause is on the terminal during
// the pause, as it would be on a PC screen. nullptr: nothing.
void setPauseHook(void (*hook)());

}  // namespace host
