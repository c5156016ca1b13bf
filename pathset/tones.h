// Tones on the PC speaker, through timer channel 2 and the speaker gate
// (port 61h, bits 0 and 1). The Linux port layer turns the gate into the
// terminal bell; the durations and pauses are the same everywhere, since
// they are kept by the tick wait here. warningBeep and playTone are the
// names their interface fixes.
#pragma once

#include <cstdint>

namespace pathset {

// Marks the start of a run: the next tone sets the timer's mode again.
void startToneRun();

// Sounds `frequency` Hz for `duration` ticks (about 18.2 per second).
// Frequencies below 37 Hz do nothing at all, not even wait. A negative
// duration waits its magnitude and leaves the speaker sounding.
void playTone(uint16_t frequency, int16_t duration);

// Three tones of 800 Hz and 2 ticks each, with no gap between them.
void warningBeep();

}  // namespace pathset
