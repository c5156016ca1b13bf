// What Find makes of the text it is given, where the target searches
// patterns (platform/pattern_search.h): whether the text is a pattern at all,
// whether letters match their other case, and a run of characters that
// every match of the pattern holds, so that the search looks for that run
// as plain text first and asks the pattern only of the lines that hold it.
//
// Case, as Linux pagers have it: letters match only their own case unless
// the user asks otherwise; IgnoredWithoutCapitals ignores case as long as
// the text holds no capital letter (a capital asks for that case), Ignored
// ignores it always. The capitals known are those of ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic (the text is read as UTF-8; a byte that
// is not UTF-8 is no capital).
#pragma once

#include <cstdint>

namespace viewer {

enum class FindCase : uint8_t { Sensitive, IgnoredWithoutCapitals, Ignored };

bool findIgnoresCase(const char* text, uint16_t length, FindCase rule);

// Whether the text holds a character with a meaning in an extended regular
// expression: . [ ] ( ) { } * + ? | ^ $ and the backslash. A text without
// one is searched as the plain characters it is.
bool holdsPatternCharacters(const char* text, uint16_t length);

// The longest run of characters that every match of the extended regular
// expression `pattern` holds, read conservatively: a run ends at anything
// whose meaning could let a match go without it (an alternative, a group,
// a bracket expression, ".", an anchor, a backslash before a letter or a
// digit, a character made optional by *, ? or {0,...}; + and {n,...} keep
// their character but end the run). Where case is ignored, characters
// beyond ASCII end a run too, as their other case is another byte
// sequence. Written to `literal` (room for `length` bytes); its length,
// 0 when the pattern promises none.
uint16_t requiredLiteral(const char* pattern, uint16_t length, bool ignoreCase, char* literal);

}  // namespace viewer
