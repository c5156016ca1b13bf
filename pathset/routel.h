// The PATH setter program as a whole.
#pragma once

#include <cstdint>

// Runs the PATH setter; returns its exit status (0 usage shown or PATH
// written, 1 every refusal and failure).
uint8_t runRoutel();
