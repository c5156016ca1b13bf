// The DOS target's habits (included by platform/conventions.h): lines of
// standard output end with CR LF, "\" alone separates directories, and the
// viewer takes only the PC keys.
#pragma once

namespace platform {

constexpr LineEndText standardOutputLineEnd() { return LineEndText{"\r\n", 2}; }
constexpr bool isDirectorySeparator(char c) { return c == '\\'; }
constexpr bool viewerTakesPagerKeys() { return false; }

}  // namespace platform
