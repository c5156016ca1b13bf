// What the Linux file layer (files.cpp) lets the rest of the host layer see
// of its open files.
#pragma once

#include <cstdint>

namespace host {

// A descriptor of its own (a duplicate, closed on exec) for the file open
// as `handle`, or -1 when the handle is not open or cannot be duplicated.
int duplicateDescriptor(uint16_t handle);

}  // namespace host
