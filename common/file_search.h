// The directory search of both programs' file operations: the viewer's
// existence test and match count, the path setter's directory probe.
//
// countDirectoryMatches() is a whole file operation: it runs the bracket
// itself (beginFileOperation(), every find call through fileCall(),
// endFileOperation() on every path out) and records each failure in the
// error word where it finds it:
// - a name that is empty, holds a NUL, or is longer than the rules allow:
//   code BadFileName (19, "Bad filename"), without any search;
// - a critical error during a find call (a drive that is not ready): the
//   handler has recorded it; the search ends at once and counts 0;
// - a first find that fails: its code, unless the rules name it as meaning
//   only that nothing matches; the count is 0;
// - the end of the search after a match is not an error and records
//   nothing.
// So after the call, dosErrorOccurred() tells whether something went wrong
// beyond "nothing matches".
//
// The rules of the programs' searches (DosErrorCode names):
//   the viewer's existence test   {FilesOnly, platform::kLongestFileName, 1, {FileNotFound, 0}}
//   the viewer's match count      {FilesOnly, platform::kLongestFileName, 65535, {FileNotFound, NoMoreFiles}}
//   the viewer's first match      {FilesOnly, platform::kLongestFileName, 1, {FileNotFound, NoMoreFiles}}
//   the path setter's probe       {FilesAndDirs, 64, 1, {0, 0}}
// A NUL-terminated name is measured with textLengthUpTo(name, longest + 1)
// (common/ascii.h), so that a name that is too long is seen as such.
#pragma once

#include <cstdint>

#include "platform/files.h"

struct SearchRules {
  uint8_t attributeMask;  // platform::FileAttr::FilesOnly or FilesAndDirs
  // The longest name taken; longer ones fail with BadFileName. Never more
  // than the platform's platform::kLongestFileName, which also holds when
  // a larger value is given.
  uint16_t longestName;
  // Counting stops once this many matches are found: 1 for an existence
  // test, 2 to tell one match from several. 0 counts as 1.
  uint16_t countLimit;
  // Codes of a failing first find that mean only "nothing matches" and are
  // recorded as no error (0 for an unused place).
  platform::DosCode noMatchCodes[2];
};

// The number of directory entries (at most rules.countLimit) that the first
// `length` bytes of `name` match; wildcards match as the system's find
// calls match them. 0 when nothing matches or the search failed.
uint16_t countDirectoryMatches(const char* name, uint16_t length, const SearchRules& rules);
