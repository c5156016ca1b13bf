// Names the viewer is given: how many files they match, the whole name of
// a match, and the parts of a name.
#pragma once

#include <cstdint>

namespace viewer {

// The number of directory entries `name` (a file name, or a pattern with
// "*" and "?" in its last part) matches among the files of any kind
// (normal, read-only, hidden, system, archive; no directories or volume
// labels), through the one directory search (common/file_search.h). A file
// operation: 0 also when the search fails, with the error recorded (an
// empty or too long name: bad file name; a device error: through the
// critical-error handling, which ends the search at once). No match is not
// an error. The search runs on past the second match, to its end; the count
// stops at 65,535 rather than wrap.
uint16_t countMatchingFiles(const char* name);

// The whole name (without drive or directory) of the first entry `name`
// matches, into `firstMatch`, which holds `capacity` bytes: true when there
// is one and it fits. A file operation like countMatchingFiles(); a name
// that does not fit records bad file name.
bool findFirstMatch(const char* name, char* firstMatch, uint16_t capacity);

// The length of the drive and directory part of `name`: up to and
// including its last ":" or directory separator; 0 when it has neither.
uint16_t directoryPartLength(const char* name);

// Whether the last part of `name` (after its directory) holds a wildcard.
bool hasWildcards(const char* name);

}  // namespace viewer
