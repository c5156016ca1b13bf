// Reading a whole file in parts side by side, beside the program's own work.
//
// The logic cuts a file into parts and says what to do with the bytes of
// each; the platform reads them. On Linux threads of its own read several
// parts at once (one thread a processor, up to a few), while the program
// goes on with its loop; the program asks now and then how far they have
// come. Where the target has no such threads (DOS), kScanParts
// (platform_limits.h) is 0 and none of this is used: the logic reads the
// file itself, before it goes on.
//
// The logic's function runs on the scan's threads, several at once, each
// on its own part: it must touch only what belongs to that part. What it
// wrote for a part may be read on the program's thread once scanProgress()
// counts the part as done.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace platform {

// Takes the next `length` bytes (1 or more) of part `part`, which lie at
// file offset `at`: the blocks of one part come in order, one after the
// other.
using ScanBlockFunction = void (*)(uint16_t part, FileOffset at, const uint8_t* bytes, uint16_t length);

struct ScanJob {
  uint16_t handle;        // the file, open for reading; the scan reads it through a handle of its own
  uint16_t parts;         // 1 to kScanParts
  FileOffset partLength;  // of every part but the last, which runs on to the end of the file as it then is
  ScanBlockFunction takeBlock;
};

// Starts reading the parts, from the first on, and returns at once: 0, or
// the error that keeps the scan from starting (nothing runs then). A scan
// still running is stopped first.
DosCode startScan(const ScanJob& job);

struct ScanProgress {
  uint16_t partsDone;  // the parts from the first on whose blocks have all been taken
  bool failed;         // a read failed: the scan has stopped
  bool running;        // a scan is started and has neither ended nor failed
};
ScanProgress scanProgress();

// Stops a scan (if one runs) and returns once its threads are out of the
// logic's function.
void stopScan();

}  // namespace platform
