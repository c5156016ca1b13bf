// The viewer program as a whole.
#pragma once

#include <cstdint>

// Runs the viewer on its command tail (the text after the program's name,
// as typed); returns the exit code.
uint8_t runViewer(const char* commandTail, uint16_t length);
