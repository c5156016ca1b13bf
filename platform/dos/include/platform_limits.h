// Limits of the DOS target (included by platform/files.h).
#pragma once

#include <cstdint>

namespace platform {

// The longest file name, in characters without its NUL, that a user may
// give: DOS's file calls take a path of at most 64 characters.
constexpr uint16_t kLongestFileName = 64;

// The longest command tail: the PSP holds at most 127 characters and the
// closing CR.
constexpr uint16_t kLongestCommandTail = 127;

// The read block of a pass through a whole file (the viewer's line count):
// 4,096 bytes, as much as the .COM can spare beside its browse buffer and
// its stack in its one 64 KiB segment.
constexpr uint16_t kWholeFileReadBlock = 4096;

}  // namespace platform
