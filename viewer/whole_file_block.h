// The one read block of the viewer's passes through a whole file: the line
// count of an accepted name, Find, the line search of go to line and the
// copy of standard input (Linux). They never run at the same time, and the
// DOS program's one 64 KiB segment has no room for a block each.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace viewer {

// The platform's whole-file block and room for the bytes a search keeps
// from one block to the next (viewer/find_text.h).
constexpr uint16_t kWholeFileBlockRoom = platform::kWholeFileReadBlock + 64;

extern uint8_t wholeFileBlock[kWholeFileBlockRoom];

}  // namespace viewer
