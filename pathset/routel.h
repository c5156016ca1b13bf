// The PATH setter program as a whole.
#pragma once

#include <cstdint>

// Runs the PATH setter: takes the path file name from the command tail,
// reads and checks the file's records, and writes PATH= with the accepted
// entries joined by ";" into the parent's environment block. Returns the
// exit status: 0 when the usage text was shown or the PATH was written, 1
// for every refusal and failure.
uint8_t runRoutel();
