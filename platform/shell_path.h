// The new PATH handed to the user's shell, on the targets where routel
// cannot write its parent's environment (platform::routelHandsPathToShell(),
// platform/conventions.h: Linux). There a program cannot change the
// environment of the shell that started it; as ssh-agent and dircolors do,
// routel writes the assignment to standard output for the shell to
// evaluate (eval "$(routel paths.lst)"), and every message goes to
// standard error, so that the shell sees nothing else. DOS has none of
// these services, and its routel never calls them.
//
// The host decides what an entry of the path file names there (a directory
// of the host, its DOS form translated, "~" expanded), keeps the accepted
// ones, and writes the assignment in the form of the shell the user chose,
// quoted so that no entry can run a command or expand a variable.
#pragma once

#include <cstdint>

namespace platform {

// Writes bytes to standard error as they are (the program's messages).
void writeStandardError(const char* text, uint16_t length);

// Checks one entry of the path file, as the file holds it (not
// upper-cased), as a directory for the PATH, and keeps it when it is one.
// Returns nullptr when it was kept; otherwise the reason it was not, a
// NUL-terminated text such as "directory not found", "not a directory",
// "permission denied" or "contains ':'".
const char* keepPathEntry(const char* entry, uint16_t length);

// Writes the assignment of the kept entries (before or after the current
// PATH, or in its place, as the user chose) to standard output. Returns
// nullptr when it was written whole; otherwise why nothing was written,
// a NUL-terminated text. Called at most once, with at least one entry kept.
const char* writePathAssignment();

}  // namespace platform
