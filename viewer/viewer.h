// The viewer program as a whole: start-up, screen layout and main loop.
#pragma once

#include <cstdint>

namespace viewer {

// Runs the viewer on its command tail (the text after the program's name,
// as typed) and returns the exit code, which is always 0.
uint8_t runViewer(const char* commandTail, uint16_t length);

}  // namespace viewer
