// Writing to the Linux programs' standard output and standard error.
#pragma once

#include <stddef.h>

namespace host {

// Writes all `length` bytes to `descriptor`, going on after interruptions
// and short writes. A closed or failing output loses the rest of the text,
// and nothing else: a pipe whose reader has gone does not end the program
// with SIGPIPE. False when not every byte was written.
bool writeWhole(int descriptor, const char* text, size_t length);

}  // namespace host
