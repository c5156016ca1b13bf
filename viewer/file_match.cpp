/*
 * Counts the files a name matches by running a directory search to its end, and splits names at
 * their last colon or separator. The public count brackets the search as one file operation,
 * within which errors are recorded, so a result of 0 alone does not tell failure from no match.
 */
#include "viewer/file_match.h"

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"

namespace viewer {
namespace {

constexpr platform::DosCode kFileNotFound = 2;
constexpr platform::DosCode kNoMoreFiles = 18;
constexpr platform::DosCode kBadFileName = 19;

uint16_t countIn(const char* name, char* firstMatch, uint16_t capacity) {
  const uint16_t length = textLength(name);
  if (length == 0 || length > kLongestFileName) {
    recordDosError(kBadFileName);
    return 0;
  }
  platform::DirEntry entry{};
  const FileCallResult first =
      fileCall([&] { return platform::findFirst(name, platform::FileAttr::FilesOnly, entry); });
  if (first.abandoned) return 0;
  // Both codes mean that nothing matched, so they return 0 with no error recorded.
  if (first.code == kFileNotFound || first.code == kNoMoreFiles) return 0;
  if (first.code != 0) {
    recordDosError(first.code);
    return 0;
  }
  // Left empty (as the caller set it) when the name does not fit.
  if (firstMatch != nullptr) platform::foundEntryName(firstMatch, capacity);
  uint16_t count = 1;
  for (;;) {
    const FileCallResult next = fileCall([&] { return platform::findNext(entry); });
    // The count so far is dropped, since an abandoned search is a failure.
    if (next.abandoned) return 0;
    if (next.code != 0) return count;  // the end of the search
    ++count;
  }
}

}  // namespace

uint16_t countMatchingFiles(const char* name, char* firstMatch, uint16_t capacity) {
  if (firstMatch != nullptr && capacity > 0) firstMatch[0] = '\0';
  beginFileOperation();
  const uint16_t count = countIn(name, firstMatch, capacity);
  endFileOperation();
  // Clears a name already stored when a later step of the search was abandoned.
  if (count == 0 && firstMatch != nullptr && capacity > 0) firstMatch[0] = '\0';
  return count;
}

uint16_t countMatchingFiles(const char* name) { return countMatchingFiles(name, nullptr, 0); }

uint16_t directoryPartLength(const char* name) {
  uint16_t length = 0;
  // Each later separator overwrites the length, so the last one wins: "A:X.TXT" gives 2.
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
