// The program's arguments one by one, and its environment, where its
// command line comes as a list of arguments (Linux): a name may hold
// blanks there, and several names are several arguments. The viewer reads
// them where it takes options (platform::viewerTakesOptions()). DOS hands
// a program one command tail (process.h), which the programs read as the
// tail it is; it has none of these services, and its programs never call
// them.
#pragma once

#include <cstdint>

namespace platform {

// How many arguments follow the program's name (at most 65,535 are given).
uint16_t argumentCount();
// Argument `index` (from 0, below argumentCount()), NUL-terminated, as the
// shell passed it; it stays for the whole run.
const char* argumentText(uint16_t index);

// The value of the environment variable `name` as the program was
// started with it, NUL-terminated; nullptr when it is not set.
const char* environmentText(const char* name);

}  // namespace platform
