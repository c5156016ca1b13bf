// What the PATH setter writes: on DOS everything goes to standard output
// (handle 1) through the system's write call, so that it can be redirected.
// Where routel hands the PATH to the shell (platform::routelHandsPathToShell:
// Linux) standard output carries only the assignment, and these messages go
// to standard error. A line is its text followed by the target's line end
// (platform/conventions.h: CR LF on DOS, LF on Linux).
#pragma once

#include <cstdint>

namespace pathset {

// Writes the bytes as they are, with no line end.
void printText(const char* text, uint16_t length);
void printText(const char* text);  // NUL-terminated
// Writes the text followed by the line end; printLine("") writes an empty
// line.
void printLine(const char* text);
// The empty line that sets the reports apart on DOS. Where the messages go
// to standard error, among the shell's own lines, there is none.
void printSpacingLine();
// Writes a text whose lines end with CR LF, each line end as the target's
// (a CR not followed by LF stays as it is).
void printCrLfLines(const char* text);
// Writes a count in decimal, then one blank and the line end: "3 \r\n" on
// DOS. Counts are 32-bit, so that every record number of a path file
// prints as it is.
void printCount(uint32_t value);

}  // namespace pathset
