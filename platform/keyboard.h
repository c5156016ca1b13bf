// The PC keyboard service (INT 16h), standard functions only: the enhanced
// functions would deliver keys (F11, F12, the grey keys' own codes) that the
// programs must never see.
#pragma once

#include "common/types.h"

namespace platform {

// Function 01h: whether a key press waits; it stays in the queue. Where the
// platform can, a poll that finds nothing gives the processor away briefly
// (a few milliseconds at most) so that a polling loop does not burn a core.
bool keystrokeWaiting();
// Function 00h: waits for a key press and takes it from the queue.
Keystroke takeKeystroke();

}  // namespace platform
