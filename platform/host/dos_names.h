// DOS names over a Linux file system.
//
// The programs upper-case every name they are given, so a DOS name is
// matched against host names without regard to case: only the letters a to
// z and A to Z are folded, every other byte must be equal. One drive, C:,
// stands for the root directory; "\" and "/" both separate directories.
//
// Everything here works in the C library's terms (no C++ library): host
// paths in buffers of the system's path length, lists of names in memory
// from malloc.
#pragma once

#include <limits.h>
#include <stddef.h>

#include "platform/files.h"

namespace host {

// A host path, NUL-terminated. A path that would not fit is refused as the
// system refuses it, with ENAMETOOLONG's code.
constexpr size_t kPathRoom = PATH_MAX;
struct HostPath {
  char text[kPathRoom];
};

// The name of one directory entry, NUL-terminated.
struct EntryName {
  char text[NAME_MAX + 1];
};

// True when the first `length` bytes of `component` hold a '*' or a '?'.
bool hasWildcards(const char* component, size_t length);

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
// The pattern is the first `patternLength` bytes of `pattern`.
bool dosNameMatches(const char* pattern, size_t patternLength, const char* name);

// Orders matches as a directory search reports them: "." and ".." first,
// then the names in byte order (so the result does not depend on the order
// in which the file system keeps its entries). Negative, 0 or positive, as
// strcmp.
int compareInSearchOrder(const char* left, const char* right);

// A growing list of names, each a copy in memory from malloc.
class NameList {
 public:
  NameList() = default;
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;
  ~NameList() { clear(); }

  // Adds a copy of the first `length` bytes of `name`; false when memory
  // ran out (the list is as it was).
  bool add(const char* name, size_t length);
  size_t size() const { return count_; }
  const char* operator[](size_t index) const { return names_[index]; }
  // Puts the names in search order.
  void sort();
  // Keeps only the name at `index`.
  void keepOnly(size_t index);
  // Forgets every name and gives the memory back.
  void clear();

 private:
  char** names_ = nullptr;
  size_t count_ = 0;
  size_t room_ = 0;
};

// A DOS name cut at its last separator: the host directory that all the
// components before it name, and the last component as it was given (it
// points into the DOS name).
struct DosNameParts {
  HostPath directory;
  const char* last;
};

// Resolves the drive and the directories of a DOS name. "C:\X" starts at
// the root, "C:X" and "X" at the current directory; another drive letter
// does not exist. Each directory is looked up with findEntryName(). Fails
// with 3 (path not found) for another drive, an empty directory component
// (as in "A\\B"), a missing directory or one that is not a directory.
platform::DosCode resolveDirectory(const char* dosName, DosNameParts& parts);

// The host name of the entry of `directory` that the first `length` bytes
// of `component` name: the entry spelt exactly so when there is one, else
// the first, in byte order, of the entries it matches without regard to
// case. A component with wildcards names only an entry spelt exactly so.
// Fails with 2 when no entry fits.
platform::DosCode findEntryName(const char* directory, const char* component, size_t length, EntryName& hostName);

// The names of a directory's entries, without "." and ".."; 8 (not enough
// memory) when they do not fit in memory.
platform::DosCode listDirectory(const char* directory, NameList& names);

// True when `directory` is the root directory, which has no "." or "..".
bool isRootDirectory(const char* directory);

// `directory` and the first `length` bytes of `name` joined into `path`
// (a name in the working directory "." stays relative); false when the
// result does not fit.
bool joinPath(const char* directory, const char* name, size_t length, HostPath& path);

}  // namespace host
