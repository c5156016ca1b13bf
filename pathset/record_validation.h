// The rules that accept or reject a record of the path file, and the two
// probes they use. validateRecord, driveExists and entryExists are the names
// their interface fixes.
#pragma once

#include <cstdint>

namespace pathset {

// Accepts an upper-cased, non-empty record, by its length:
//   1: "."
//   2: "..", or a drive and a colon ("C:") when driveExists holds
//   3: a drive, a colon and a directory separator when driveExists holds:
//      "C:\", and "C:/" too where "/" separates directories (Linux;
//      platform::isDirectorySeparator)
//   4 or more: when entryExists holds for the whole record
// Anything else is rejected; "." and ".." need no probe.
bool validateRecord(const char* record, uint16_t length);

// True when the first character names a drive that can be made current
// (upper-cased as both programs do it; 'A' is drive 0). Asks only the drive services,
// never a disk, so a drive without a medium counts as existing. The current
// drive is always selected again afterwards.
bool driveExists(const char* text, uint16_t length);

// True when a directory search (mask 37h: files of any kind and
// directories) finds an entry for the text; wildcards match as the search
// matches them. False for an empty text, one longer than 64 characters, or
// one holding a NUL byte (the search would look for a shorter name than
// the record). Runs as a file operation: a critical error does not prompt
// the user, the search is abandoned and the result is false.
bool entryExists(const char* text, uint16_t length);

}  // namespace pathset
