// The PC keyboard service (INT 16h), standard functions only: the enhanced
// functions would deliver keys (F11, F12, the grey keys' own codes) that the
// programs must never see.
//
// Keys are read between startVideo() and stopVideo() (video.h): on Linux
// they come from the terminal the video takes over.
#pragma once

#include <cstdint>

namespace platform {

// One key press as the PC keyboard service delivers it: the character code
// (0 for an extended key) and the scan code.
struct Keystroke {
  uint8_t character;
  uint8_t scanCode;
};

// Function 01h: whether a key press waits; it stays in the queue. Where the
// platform can, a poll that finds nothing gives the processor away briefly
// (a few milliseconds at most) so that a polling loop does not burn a core.
bool keystrokeWaiting();
// Function 00h: waits for a key press and takes it from the queue.
Keystroke takeKeystroke();

}  // namespace platform
