// What an entry of routel's path file names on Linux: a directory for the
// shell's PATH, written as the shell will take it, or the reason it cannot
// be one.
//
// The rules, in this order:
// - An entry holding a line end (CR or LF, possible between double quotes)
//   or another control character (00h to 1Fh, 7Fh) cannot go into a PATH
//   that is written as shell code: "contains a line break", "contains a
//   control character".
// - A drive letter and a colon in front make a DOS name (C:\, C:/USR/BIN,
//   C:): it is found by the rules of the DOS names (dos_names.h: any case,
//   "\" or "/", C: the root directory, the only drive) and written as the
//   Linux directory it names ("/usr/bin"). Another drive is "no such
//   drive".
// - Any other colon: "contains ':'", since ":" separates the PATH's
//   directories.
// - "~" alone or in front of "/" stands for $HOME ("HOME is not set" when it
//   is unset or empty); "~user" is a name like any other.
// - Everything else is a Linux name as it stands, in its own case:
//   absolute, or relative to the working directory (".", "..", "bin"), a
//   trailing "/" kept.
// Then the directory must exist (symbolic links followed) and be one the
// user may search: "directory not found", "not a directory", "permission
// denied", "name too long"; the expanded name is checked for a colon or a
// control character too.
#pragma once

#include <stddef.h>

#include "platform/host/dos_names.h"

namespace host {

// The directory the first `length` bytes of `entry` name, into
// `directory`; nullptr when it is one, else the reason (a NUL-terminated
// text) and `directory` undefined.
const char* pathDirectoryOfEntry(const char* entry, size_t length, HostPath& directory);

}  // namespace host
