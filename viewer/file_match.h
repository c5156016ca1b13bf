// Names the viewer is given: how many files they match, and their parts.
#pragma once

#include <cstdint>

namespace viewer {

// The number of directory entries `name` (a file name, or a pattern with
// "*" and "?" in its last part) matches among the files of any kind
// (normal, read-only, hidden, system, archive; no directories or volume
// labels). A file operation: 0 also when the search fails, with the error
// recorded (an empty or too long name: bad file name; a device error:
// through the critical-error handling, which ends the search at once). No
// match is not an error. The search runs to its end; it does not stop at
// the second match.
uint16_t countMatchingFiles(const char* name);

// As above; besides, the whole name of the first match (without drive or
// directory) goes into `firstMatch`, which holds `capacity` bytes. It is
// left empty when there is no match or the name does not fit.
uint16_t countMatchingFiles(const char* name, char* firstMatch, uint16_t capacity);

// The length of the drive and directory part of `name`: up to and
// including its last ":" or directory separator; 0 when it has neither.
uint16_t directoryPartLength(const char* name);

// Whether the last part of `name` (after its directory) holds a wildcard.
bool hasWildcards(const char* name);

}  // namespace viewer
