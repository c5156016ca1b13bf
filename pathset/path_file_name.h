// The syntax check of the path file name given on the command line;
// checkPathFileName is the name its interface fixes.
#pragma once

#include <cstdint>

namespace pathset {

// The longest entry of a path file the path setter takes, on every
// platform: 64 characters, the most DOS's file calls take, since the PATH it
// builds is for a DOS command interpreter. The path file's own name may be
// as long as the platform's file names (platform::kLongestFileName: 64 on
// DOS, 4,095 on Linux).
constexpr uint16_t kLongestDosName = 64;

// True when the text is an acceptable path file name: 1 to
// platform::kLongestFileName characters, and then by the target's syntax
// (platform::pathFileNameFollowsDosSyntax):
// - DOS: at most one dot, not in front, not behind a separator or a colon,
//   and no separator behind it; no two separators in a row; a colon only as
//   the second character behind a letter; none of the blank and control
//   characters, " [ ] * ? | < > + = ; and the comma; and not ending in a
//   colon or a separator. Bytes of 80h and above are allowed. The separator
//   is "\", and "/" too where it separates directories
//   (platform::isDirectorySeparator); elsewhere "/" is refused.
// - Linux: any name the shell gives (hidden directories, "..", several
//   dots, blanks and the characters DOS refuses), except one holding a
//   control character (00h to 1Fh, 7Fh) or the wildcard "*" or "?": the
//   file layer would take those as a pattern, and routel reads one file.
// The entries inside the file keep DOS's rules on both targets
// (record_validation.h).
bool checkPathFileName(const char* text, uint16_t length);

}  // namespace pathset
