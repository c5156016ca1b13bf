// The viewer program as a whole: start-up, screen layout and main loop.
#pragma once

#include <cstdint>

namespace viewer {

// Runs the viewer on its command tail (the text after the program's name,
// as typed; where the viewer takes options, Linux, on its arguments one by
// one instead, platform/arguments.h) and returns the exit code: 0, or 2
// for a refused option (Linux).
uint8_t runViewer(const char* commandTail, uint16_t length);

}  // namespace viewer
