// The viewer's passes through a whole file: the line count of an accepted
// name, Find, the line search of go to line and the copy of standard input
// (Linux). They share one read block, since they never run at the same
// time and the DOS program's one 64 KiB segment has no room for a block
// each, and the file calls below.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/text.h"

namespace viewer {

// The platform's whole-file block and room for the bytes a search keeps
// from one block to the next (viewer/engine/find_text.h).
constexpr uint16_t kWholeFileBlockRoom = platform::kWholeFileReadBlock + (platform::kTextMayBeUtf8 ? 192 : 64);

extern uint8_t wholeFileBlock[kWholeFileBlockRoom];

// The file calls these passes make (and any other file operation that
// opens a file to read it), each one step of a file operation
// (common/dos_error.h): false when the call failed or a critical error
// abandoned it, the error recorded either way.
bool openToRead(const char* name, uint16_t& handle);
// Moves the file position to `offset` from the file's start.
bool seekFileTo(uint16_t handle, platform::FileOffset offset);
// The file's size; the file position is then at its end.
bool fileSizeOf(uint16_t handle, platform::FileOffset& size);
// Reads up to `count` bytes to `to`, going on after short reads until the
// count is reached or the file ends (`got` tells how many arrived).
bool readUpTo(uint16_t handle, uint8_t* to, uint16_t count, uint16_t& got);
// Closes the file: false only when a critical error abandoned the close
// (a failed close loses nothing that was read).
bool closeAfterReading(uint16_t handle);

}  // namespace viewer
