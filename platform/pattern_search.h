// Searching text for a pattern: a POSIX extended regular expression, as the
// C library's regcomp() and regexec() take it (Linux), matched line by line
// in the locale's character set (UTF-8 where the terminal shows it).
//
// One pattern is in force at a time: the one compiled last with success. A
// pattern that does not compile leaves the one before in force, so that
// what the window marks does not change with a typing error.
//
// Where the target has no such library (DOS), patternsSearched() and
// kPatternsMayBeSearched are false and none of the functions below exists: the viewer searches for its text
// as plain characters there, and the calls are compiled away
// (platform_patterns.h, in the target's own include folder).
#pragma once

#include <cstdint>

namespace platform {

// Room for the library's message on a pattern it cannot compile, its NUL
// included; a longer message is cut.
constexpr uint16_t kPatternMessageRoom = 80;

// Compiles the `length` bytes of `pattern` (no NUL needed; a NUL byte in it
// ends it); `ignoreCase` lets every letter match its other case, as the
// locale pairs them. Newlines in the text searched end lines: "." and
// bracket expressions never match one, "^" and "$" match beside one. True
// when it compiled (and is now in force); false with the library's words
// in `message`.
bool compilePattern(const char* pattern, uint16_t length, bool ignoreCase, char (&message)[kPatternMessageRoom]);

// A run of text to search: `length` bytes (NUL bytes are text too), one
// or more lines. startsLine: its first byte starts a line ("^" may match
// there); endsLine: its end is a line's end ("$" may match there). A run
// cut from a longer line says no on that side.
struct PatternText {
  const char* bytes;
  uint32_t length;
  bool startsLine;
  bool endsLine;
};

// The leftmost match of the pattern in force that starts at or after byte
// `from` of `text` (the bytes before `from` count as text before it, for
// "^" and word edges as the library sees them): true with its first byte
// `start` and the byte after it `end` (start == end for an empty match).
// False when there is none, or when no pattern compiled yet.
bool findPattern(const PatternText& text, uint32_t from, uint32_t& start, uint32_t& end);

}  // namespace platform

// The target's answer: patternsSearched().
#include "platform_patterns.h"
