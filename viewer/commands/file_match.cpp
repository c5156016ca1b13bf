#include "viewer/commands/file_match.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "common/file_search.h"
#include "platform/files.h"

namespace viewer {
namespace {

using platform::DosErrorCode::FileNotFound;
using platform::DosErrorCode::NoMoreFiles;

constexpr SearchRules kMatchCount{
    platform::FileAttr::FilesOnly, platform::kLongestFileName, 0xFFFF, {FileNotFound, NoMoreFiles}};
constexpr SearchRules kFirstMatch{
    platform::FileAttr::FilesOnly, platform::kLongestFileName, 1, {FileNotFound, NoMoreFiles}};

// Measured one past the longest name, so that a longer one is refused.
uint16_t nameLength(const char* name) { return textLengthUpTo(name, platform::kLongestFileName + 1); }

}  // namespace

uint16_t countMatchingFiles(const char* name) { return countDirectoryMatches(name, nameLength(name), kMatchCount); }

bool findFirstMatch(const char* name, char* firstMatch, uint16_t capacity) {
  // A search that stops at its first entry: that entry is the last one the
  // file services reported.
  if (countDirectoryMatches(name, nameLength(name), kFirstMatch) != 1) return false;
  if (platform::foundEntryName(firstMatch, capacity)) return true;
  recordDosError(platform::DosErrorCode::BadFileName);
  return false;
}

uint16_t directoryPartLength(const char* name) {
  uint16_t length = 0;
  for (uint16_t i = 0; name[i] != '\0'; ++i)
    if (name[i] == ':' || platform::isDirectorySeparator(name[i])) length = static_cast<uint16_t>(i + 1);
  return length;
}

bool hasWildcards(const char* name) {
  for (const char* c = name + directoryPartLength(name); *c != '\0'; ++c)
    if (*c == '*' || *c == '?') return true;
  return false;
}

}  // namespace viewer
