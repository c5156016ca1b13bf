// DOS names over a Linux file system: wildcard matching and the lookup of
// each component without regard to case.
#include "platform/host/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "common/ascii.h"
#include "platform/host/errno_meaning.h"

namespace {

namespace DosErrorCode = platform::DosErrorCode;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Matches the first `patternLength` bytes of `pattern` against all of
// `name`. Iterative, remembering only the last '*', so that a pattern with
// many stars cannot take exponential time.
bool globMatches(const std::string& pattern, size_t patternLength, const std::string& name) {
  constexpr size_t kNoStar = static_cast<size_t>(-1);
  size_t p = 0;
  size_t n = 0;
  size_t starAt = kNoStar;
  size_t starName = 0;
  while (n < name.size()) {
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

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

namespace host {

bool hasWildcards(const std::string& component) { return component.find_first_of("*?") != std::string::npos; }

bool dosNameMatches(const std::string& pattern, const std::string& name) {
  if (globMatches(pattern, pattern.size(), name)) return true;
  // A trailing ".*" (any extension) or "." (no extension) also lets a name
  // without an extension match the part before it.
  size_t stemLength;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
    stemLength = pattern.size() - 2;
  } else if (!pattern.empty() && pattern.back() == '.') {
    stemLength = pattern.size() - 1;
  } else {
    return false;
  }
  return name.find('.') == std::string::npos && globMatches(pattern, stemLength, name);
}

bool searchOrderBefore(const std::string& left, const std::string& right) {
  const int leftRank = left == "." ? 0 : left == ".." ? 1 : 2;
  const int rightRank = right == "." ? 0 : right == ".." ? 1 : 2;
  if (leftRank != rightRank) return leftRank < rightRank;
  return left < right;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  // A name in the working directory stays relative, without "./" in front:
  // the system takes relative paths of up to 4,095 bytes, and the prefix
  // would make the longest names two bytes too long.
  if (directory == ".") return name;
  return directory == "/" ? "/" + name : directory + "/" + name;
}

bool isRootDirectory(const std::string& directory) {
  struct stat here {};
  struct stat root {};
  if (stat(directory.c_str(), &here) != 0 || stat("/", &root) != 0) return false;
  return here.st_dev == root.st_dev && here.st_ino == root.st_ino;
}

platform::DosCode listDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return failedCall(errno);
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (!isDotEntry(name)) names.push_back(name);
  }
  const int failure = errno;
  closedir(dir);
  return failure == 0 ? 0 : failedCall(failure);
}

platform::DosCode findEntryName(const std::string& directory, const std::string& component, std::string& hostName) {
  if (component.empty()) return DosErrorCode::FileNotFound;
  struct stat status {};
  if (lstat(joinPath(directory, component).c_str(), &status) == 0) {
    hostName = component;
    return 0;
  }
  if (errno != ENOENT) return failedCall(errno);
  if (hasWildcards(component)) return DosErrorCode::FileNotFound;
  std::vector<std::string> names;
  const platform::DosCode code = listDirectory(directory, names);
  if (code != 0) return code;
  bool found = false;
  for (const std::string& name : names) {
    if (!dosNameMatches(component, name)) continue;
    if (!found || name < hostName) hostName = name;
    found = true;
  }
  return found ? 0 : DosErrorCode::FileNotFound;
}

platform::DosCode resolveDirectory(const char* dosName, DosNameParts& parts) {
  const char* p = dosName;
  if (p[0] != '\0' && p[1] == ':') {
    if (upperCaseByte(p[0]) != 'C') return DosErrorCode::PathNotFound;  // the only drive is C:
    p += 2;
  }
  parts.directory = ".";
  if (isSeparator(*p)) {
    parts.directory = "/";
    ++p;
  }
  for (;;) {
    const char* end = p;
    while (*end != '\0' && !isSeparator(*end)) ++end;
    if (*end == '\0') break;  // [p, end) is the last component
    const std::string component(p, end);
    if (component.empty()) return DosErrorCode::PathNotFound;
    std::string hostName;
    const platform::DosCode code = findEntryName(parts.directory, component, hostName);
    if (code == DosErrorCode::FileNotFound) return DosErrorCode::PathNotFound;
    if (code != 0) return code;
    parts.directory = joinPath(parts.directory, hostName);
    struct stat status {};
    if (stat(parts.directory.c_str(), &status) != 0)
      return errno == ENOENT ? DosErrorCode::PathNotFound : failedCall(errno);
    if (!S_ISDIR(status.st_mode)) return DosErrorCode::PathNotFound;
    p = end + 1;
  }
  parts.last = p;
  return 0;
}

}  // namespace host
