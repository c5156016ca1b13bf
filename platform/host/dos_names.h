// DOS names over a Linux file system.
//
// The programs upper-case every name they are given, so a DOS name is
// matched against host names without regard to case: only the letters a to
// z and A to Z are folded, every other byte must be equal. One drive, C:,
// stands for the root directory; "\" and "/" both separate directories.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace host {

// True when `component` holds a '*' or a '?'.
bool hasWildcards(const std::string& component);

// True when the host name `name` matches the last component of a DOS
// search name. The rules, chosen for host names that may be long and hold
// several dots (DOS's 8.3 split into a name and an extension means nothing
// for them):
// - '*' matches any run of characters, dots included, so "*" matches every
//   name and "*.TXT" matches "a.b.txt"; '?' matches exactly one character,
//   a dot included. (On DOS a '*' alone stops at the dot, '?' never takes
//   the dot, a trailing '?' may also match nothing, and characters after a
//   '*' are ignored.)
// - A pattern ending in ".*" also matches a name without any dot that its
//   part before ".*" matches: "README.*" matches "readme", and "*.*"
//   matches every name, with or without a dot.
// - A pattern ending in "." also matches a name without any dot that its
//   part before the dot matches: "*." matches every name without a dot.
bool dosNameMatches(const std::string& pattern, const std::string& name);

// Orders matches as a directory search reports them: "." and ".." first,
// then the names in byte order (so the result does not depend on the order
// in which the file system keeps its entries).
bool searchOrderBefore(const std::string& left, const std::string& right);

// A DOS name cut at its last separator: the host directory that all the
// components before it name, and the last component as it was given.
struct DosNameParts {
  std::string directory;
  std::string last;
};

// Resolves the drive and the directories of a DOS name. "C:\X" starts at
// the root, "C:X" and "X" at the current directory; another drive letter
// does not exist. Each directory is looked up with findEntryName(). Fails
// with 3 (path not found) for another drive, an empty directory component
// (as in "A\\B"), a missing directory or one that is not a directory.
platform::DosCode resolveDirectory(const char* dosName, DosNameParts& parts);

// The host name of the entry of `directory` that `component` names: the
// entry spelt exactly so when there is one, else the first, in byte order,
// of the entries it matches without regard to case. A component with
// wildcards names only an entry spelt exactly so. Fails with 2 when no entry
// fits.
platform::DosCode findEntryName(const std::string& directory, const std::string& component, std::string& hostName);

// The names of a directory's entries, without "." and "..".
platform::DosCode listDirectory(const std::string& directory, std::vector<std::string>& names);

// True when `directory` is the root directory, which has no "." or "..".
bool isRootDirectory(const std::string& directory);

std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace host
