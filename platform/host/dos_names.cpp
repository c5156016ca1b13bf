// DOS names over a Linux file system: wildcard matching and the lookup of
// each component without regard to case.
#include "platform/host/dos_names.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "common/ascii.h"
#include "platform/host/errno_meaning.h"
#include "platform/host/system_calls.h"

namespace {

namespace DosErrorCode = platform::DosErrorCode;

// Every system call goes through the table the tests may swap.
host::SystemCalls& sys = host::systemCalls;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Matches the first `patternLength` bytes of `pattern` against all of
// `name`. Iterative, remembering only the last '*', so that a pattern with
// many stars cannot take exponential time.
bool globMatches(const char* pattern, size_t patternLength, const char* name) {
  constexpr size_t kNoStar = static_cast<size_t>(-1);
  const size_t nameLength = strlen(name);
  size_t p = 0;
  size_t n = 0;
  size_t starAt = kNoStar;
  size_t starName = 0;
  while (n < nameLength) {
    if (p < patternLength && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < patternLength && (pattern[p] == '?' || upperCaseByte(pattern[p]) == upperCaseByte(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != kNoStar) {
      p = starAt + 1;  // let the last '*' take one more character
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < patternLength && pattern[p] == '*') ++p;
  return p == patternLength;
}

bool isDotEntry(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

int searchRank(const char* name) { return strcmp(name, ".") == 0 ? 0 : strcmp(name, "..") == 0 ? 1 : 2; }

int compareNames(const void* left, const void* right) {
  return host::compareInSearchOrder(*static_cast<char* const*>(left), *static_cast<char* const*>(right));
}

}  // namespace

namespace host {

bool hasWildcards(const char* component, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (component[i] == '*' || component[i] == '?') return true;
  return false;
}

bool dosNameMatches(const char* pattern, size_t patternLength, const char* name) {
  if (globMatches(pattern, patternLength, name)) return true;
  // A trailing ".*" (any extension) or "." (no extension) also lets a name
  // without an extension match the part before it.
  size_t stemLength;
  if (patternLength >= 2 && pattern[patternLength - 2] == '.' && pattern[patternLength - 1] == '*') {
    stemLength = patternLength - 2;
  } else if (patternLength >= 1 && pattern[patternLength - 1] == '.') {
    stemLength = patternLength - 1;
  } else {
    return false;
  }
  return strchr(name, '.') == nullptr && globMatches(pattern, stemLength, name);
}

int compareInSearchOrder(const char* left, const char* right) {
  const int leftRank = searchRank(left);
  const int rightRank = searchRank(right);
  if (leftRank != rightRank) return leftRank - rightRank;
  return strcmp(left, right);
}

// ---- The name list -----------------------------------------------------------

bool NameList::add(const char* name, size_t length) {
  if (count_ == room_) {
    const size_t room = room_ == 0 ? 16 : 2 * room_;
    void* grown = realloc(names_, room * sizeof *names_);
    if (grown == nullptr) return false;
    names_ = static_cast<char**>(grown);
    room_ = room;
  }
  char* copy = static_cast<char*>(malloc(length + 1));
  if (copy == nullptr) return false;
  memcpy(copy, name, length);
  copy[length] = '\0';
  names_[count_++] = copy;
  return true;
}

void NameList::sort() {
  if (count_ > 1) qsort(names_, count_, sizeof *names_, compareNames);
}

void NameList::keepOnly(size_t index) {
  for (size_t i = 0; i < count_; ++i)
    if (i != index) free(names_[i]);
  names_[0] = names_[index];
  count_ = 1;
}

void NameList::clear() {
  for (size_t i = 0; i < count_; ++i) free(names_[i]);
  free(names_);
  names_ = nullptr;
  count_ = 0;
  room_ = 0;
}

// ---- Paths and directories ---------------------------------------------------

bool joinPath(const char* directory, const char* name, size_t length, HostPath& path) {
  // A name in the working directory stays relative, without "./" in front:
  // the system takes relative paths of up to 4,095 bytes, and the prefix
  // would make the longest names two bytes too long.
  size_t at = 0;
  if (strcmp(directory, ".") != 0) {
    const size_t directoryLength = strlen(directory);
    const bool root = strcmp(directory, "/") == 0;
    at = root ? 1 : directoryLength + 1;
    if (at + length >= kPathRoom) return false;
    memcpy(path.text, directory, directoryLength);
    path.text[at - 1] = '/';
  } else if (length >= kPathRoom) {
    return false;
  }
  memcpy(path.text + at, name, length);
  path.text[at + length] = '\0';
  return true;
}

bool isRootDirectory(const char* directory) {
  struct stat here {};
  struct stat root {};
  if (sys.stat(directory, &here) != 0 || sys.stat("/", &root) != 0) return false;
  return here.st_dev == root.st_dev && here.st_ino == root.st_ino;
}

platform::DosCode listDirectory(const char* directory, NameList& names) {
  names.clear();
  DIR* dir = sys.opendir(directory);
  if (dir == nullptr) return failedCall(errno);
  bool roomLeft = true;
  for (;;) {
    errno = 0;
    const dirent* entry = sys.readdir(dir);
    if (entry == nullptr) break;
    if (!isDotEntry(entry->d_name) && !names.add(entry->d_name, strlen(entry->d_name))) {
      roomLeft = false;
      break;
    }
  }
  const int failure = errno;
  sys.closedir(dir);
  if (!roomLeft) {
    names.clear();
    return DosErrorCode::InsufficientMemory;
  }
  return failure == 0 ? 0 : failedCall(failure);
}

platform::DosCode findEntryName(const char* directory, const char* component, size_t length, EntryName& hostName) {
  if (length == 0) return DosErrorCode::FileNotFound;
  HostPath path;
  if (!joinPath(directory, component, length, path)) return failedCall(ENAMETOOLONG);
  struct stat status {};
  if (sys.lstat(path.text, &status) == 0) {
    // It exists as spelt, so it is a directory entry and fits one.
    memcpy(hostName.text, component, length);
    hostName.text[length] = '\0';
    return 0;
  }
  if (errno != ENOENT) return failedCall(errno);
  if (hasWildcards(component, length)) return DosErrorCode::FileNotFound;
  NameList names;
  const platform::DosCode code = listDirectory(directory, names);
  if (code != 0) return code;
  const char* best = nullptr;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!dosNameMatches(component, length, names[i])) continue;
    if (best == nullptr || strcmp(names[i], best) < 0) best = names[i];
  }
  if (best == nullptr) return DosErrorCode::FileNotFound;
  strcpy(hostName.text, best);  // an entry's name, so it fits
  return 0;
}

platform::DosCode resolveDirectory(const char* dosName, DosNameParts& parts) {
  const char* p = dosName;
  if (p[0] != '\0' && p[1] == ':') {
    if (upperCaseByte(p[0]) != 'C') return DosErrorCode::PathNotFound;  // the only drive is C:
    p += 2;
  }
  strcpy(parts.directory.text, ".");
  if (isSeparator(*p)) {
    strcpy(parts.directory.text, "/");
    ++p;
  }
  for (;;) {
    const char* end = p;
    while (*end != '\0' && !isSeparator(*end)) ++end;
    if (*end == '\0') break;  // [p, end) is the last component
    const size_t length = static_cast<size_t>(end - p);
    if (length == 0) return DosErrorCode::PathNotFound;
    EntryName hostName;
    const platform::DosCode code = findEntryName(parts.directory.text, p, length, hostName);
    if (code == DosErrorCode::FileNotFound) return DosErrorCode::PathNotFound;
    if (code != 0) return code;
    HostPath joined;
    if (!joinPath(parts.directory.text, hostName.text, strlen(hostName.text), joined)) return failedCall(ENAMETOOLONG);
    parts.directory = joined;
    struct stat status {};
    if (sys.stat(parts.directory.text, &status) != 0)
      return errno == ENOENT ? DosErrorCode::PathNotFound : failedCall(errno);
    if (!S_ISDIR(status.st_mode)) return DosErrorCode::PathNotFound;
    p = end + 1;
  }
  parts.last = p;
  return 0;
}

}  // namespace host
