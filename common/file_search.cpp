#include "common/file_search.h"

#include "common/dos_error.h"

namespace {

bool meansNoMatch(platform::DosCode code, const SearchRules& rules) {
  return code == rules.noMatchCodes[0] || code == rules.noMatchCodes[1];
}

// The search itself, inside the bracket.
uint16_t countMatches(const char* name, uint16_t length, const SearchRules& rules) {
  const uint16_t longest =
      rules.longestName < platform::kLongestFileName ? rules.longestName : platform::kLongestFileName;
  // The system calls take the name NUL-terminated. A NUL inside it would
  // make them look for a shorter name than the one given.
  char searchName[platform::kLongestFileName + 1];
  bool taken = length != 0 && length <= longest;
  for (uint16_t i = 0; taken && i < length; ++i) {
    searchName[i] = name[i];
    taken = name[i] != '\0';
  }
  if (!taken) {
    recordDosError(platform::DosErrorCode::BadFileName);
    return 0;
  }
  searchName[length] = '\0';

  platform::DirEntry entry;  // filled by the calls; nothing of it is used
  const FileCallResult first = fileCall([&] { return platform::findFirst(searchName, rules.attributeMask, entry); });
  if (first.abandoned) return 0;  // the error number is recorded already
  if (first.code != 0) {
    if (!meansNoMatch(first.code, rules)) recordDosError(first.code);
    return 0;
  }
  uint16_t count = 1;
  while (count < rules.countLimit) {
    const FileCallResult next = fileCall([&] { return platform::findNext(entry); });
    if (next.abandoned) return 0;
    if (next.code != 0) break;  // the end of the search
    ++count;
  }
  return count;
}

}  // namespace

uint16_t countDirectoryMatches(const char* name, uint16_t length, const SearchRules& rules) {
  beginFileOperation();
  const uint16_t count = countMatches(name, length, rules);
  endFileOperation();
  return count;
}
