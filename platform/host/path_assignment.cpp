/*
 * Builds the list of directories for the new PATH and writes it as one shell statement.
 * newPathDirectories() merges the accepted directories with the current PATH;
 * formatPathAssignment() then quotes the list in the way the shell's family needs. Directories are
 * compared as text alone, without a look at the disk. The two steps share nothing but the list the
 * caller passes on, and both report exhausted memory by returning false.
 */
#include "platform/host/path_assignment.h"

#include <stdlib.h>
#include <string.h>

namespace host {

namespace {

struct ShellName {
  const char* name;
  ShellFamily family;
};

// The last component must equal a name here in full and in case: "/usr/bin/zsh" is found, "-zsh"
// is not.
constexpr ShellName kShells[] = {
    {"sh", ShellFamily::Bourne},  {"bash", ShellFamily::Bourne}, {"dash", ShellFamily::Bourne},
    {"zsh", ShellFamily::Bourne}, {"ksh", ShellFamily::Bourne},  {"mksh", ShellFamily::Bourne},
    {"ash", ShellFamily::Bourne}, {"yash", ShellFamily::Bourne}, {"posh", ShellFamily::Bourne},
    {"csh", ShellFamily::C},      {"tcsh", ShellFamily::C},      {"fish", ShellFamily::Fish},
};

// A directory's text without the "/" at its end that names the same
// directory: "/usr/bin/" and "/usr/bin" are one directory, "/" stays.
size_t lengthWithoutTrailingSlashes(const char* directory) {
  // The loop stops at one byte, so "//" comes down to "/" and an empty text keeps length 0.
  size_t length = strlen(directory);
  while (length > 1 && directory[length - 1] == '/') --length;
  return length;
}

// The lengths are compared first, so memcmp() stays inside both texts. A symbolic link and its
// target count as two directories.
bool sameDirectory(const char* left, const char* right) {
  const size_t length = lengthWithoutTrailingSlashes(left);
  return length == lengthWithoutTrailingSlashes(right) && memcmp(left, right, length) == 0;
}

bool listed(const NameList& names, const char* directory) {
  for (size_t i = 0; i < names.size(); ++i)
    if (sameDirectory(names[i], directory)) return true;
  return false;
}

// An empty PATH adds nothing, where splitting it would give one empty entry, which shells take as
// the working directory. Empty entries inside a longer PATH do stay: "/bin::/opt" gives "/bin", ""
// and "/opt", and a ":" at the end gives a last empty entry.
bool addCurrent(const char* currentPath, NameList& directories) {
  if (currentPath == nullptr || currentPath[0] == '\0') return true;
  for (const char* start = currentPath;;) {
    const char* end = strchr(start, ':');
    const size_t length = end != nullptr ? static_cast<size_t>(end - start) : strlen(start);
    if (!directories.add(start, length)) return false;
    if (end == nullptr) return true;
    start = end + 1;
  }
}

// Each byte of a directory between single quotes; `special` are the bytes
// that close the quotes, stand escaped, and open them again.
void appendQuoted(const char* directory, const char* special, GrowingText& out) {
  out.append("'");
  for (const char* p = directory; *p != '\0'; ++p) {
    // strchr() would also find the NUL that ends `special`; the loop ends before it could ask for
    // one. With "'" special, a'b is written as 'a'\''b'.
    if (strchr(special, *p) != nullptr) {
      const char escaped[] = {'\'', '\\', *p, '\''};
      out.append(escaped, sizeof escaped);
    } else {
      out.append(p, 1);
    }
  }
  out.append("'");
}

// Between fish's single quotes only "\" and "'" are written with a "\".
void appendFishQuoted(const char* directory, GrowingText& out) {
  out.append("'");
  for (const char* p = directory; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '\'') out.append("\\");
    out.append(p, 1);
  }
  out.append("'");
}

}  // namespace

bool shellFamilyOf(const char* name, ShellFamily& family) {
  const char* slash = strrchr(name, '/');
  const char* last = slash != nullptr ? slash + 1 : name;
  for (const ShellName& shell : kShells) {
    if (strcmp(last, shell.name) == 0) {
      family = shell.family;
      return true;
    }
  }
  return false;
}

GrowingText::~GrowingText() { free(text_); }

// Once an allocation has failed every later append is ignored, so a caller can append a whole
// statement and ask failed() once at the end.
void GrowingText::append(const char* text, size_t length) {
  if (failed_) return;
  // The extra byte is for the NUL. 300 bytes appended to an empty text need 301, so the room
  // doubles from 256 to 512.
  if (length_ + length + 1 > room_) {
    size_t room = room_ == 0 ? 256 : room_;
    while (length_ + length + 1 > room) room *= 2;
    // The result goes into a pointer of its own: when realloc() fails the old block is still
    // valid, and the destructor frees it.
    char* grown = static_cast<char*>(realloc(text_, room));
    if (grown == nullptr) {
      failed_ = true;
      return;
    }
    text_ = grown;
    room_ = room;
  }
  memcpy(text_ + length_, text, length);
  length_ += length;
  text_[length_] = '\0';
}

void GrowingText::append(const char* text) { append(text, strlen(text)); }

// `directories` is cleared before `accepted` is read, so they must be two lists. Prepending
// "/usr/bin/", "/opt" and "/opt/" to "/bin:/usr/bin" gives "/opt:/bin:/usr/bin". Replace drops no
// duplicates. After false the list may be partly filled.
bool newPathDirectories(const NameList& accepted, PathPlacement placement, const char* currentPath,
                        NameList& directories) {
  directories.clear();
  if (placement == PathPlacement::Replace) {
    for (size_t i = 0; i < accepted.size(); ++i)
      if (!directories.add(accepted[i], strlen(accepted[i]))) return false;
    return true;
  }
  NameList current;
  if (!addCurrent(currentPath, current)) return false;
  NameList added;
  for (size_t i = 0; i < accepted.size(); ++i) {
    // Only accepted directories are left out here; duplicates the current PATH already held stay
    // where they are.
    if (listed(current, accepted[i]) || listed(added, accepted[i])) continue;
    if (!added.add(accepted[i], strlen(accepted[i]))) return false;
  }
  const NameList* const parts[] = {placement == PathPlacement::Prepend ? &added : &current,
                                   placement == PathPlacement::Prepend ? &current : &added};
  for (const NameList* part : parts)
    for (size_t i = 0; i < part->size(); ++i)
      if (!directories.add((*part)[i], strlen((*part)[i]))) return false;
  return true;
}

bool formatPathAssignment(ShellFamily family, const NameList& directories, GrowingText& assignment) {
  switch (family) {
    case ShellFamily::Fish:
      assignment.append("set -gx PATH");
      for (size_t i = 0; i < directories.size(); ++i) {
        assignment.append(" ");
        appendFishQuoted(directories[i], assignment);
      }
      assignment.append(";\n");
      return !assignment.failed();
    case ShellFamily::C:
    case ShellFamily::Bourne: {
      // The directories are joined first and quoted as one word, colons included. An empty list
      // gives PATH=''.
      GrowingText value;
      for (size_t i = 0; i < directories.size(); ++i) {
        if (i > 0) value.append(":");
        value.append(directories[i]);
      }
      const bool cShell = family == ShellFamily::C;
      assignment.append(cShell ? "setenv PATH " : "PATH=");
      appendQuoted(value.text(), cShell ? "'!" : "'", assignment);
      assignment.append(cShell ? ";\n" : "; export PATH;\n");
      // `value` needs its own check: had it failed, its shortened text would still have been
      // quoted into a well-formed statement.
      return !value.failed() && !assignment.failed();
    }
  }
  return false;
}

}  // namespace host
