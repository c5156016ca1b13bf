// Pauses measured in ticks of the PC system timer (about 18.2 per second).
#pragma once

#include <cstdint>

// Returns at once for 0; otherwise, |ticks| times, waits until the low byte
// of the tick count differs from the value read at the start of that wait.
// The first wait ends at the next tick, so the pause lasts between |ticks|-1
// and |ticks| tick periods.
void waitTicks(int16_t ticks);
