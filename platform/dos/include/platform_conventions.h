// The DOS target's habits (included by platform/conventions.h): lines of
// standard output end with CR LF, "\" alone separates directories, the
// viewer takes only the PC keys and never reads standard input (the
// services of platform/standard_input.h do not exist here), and routel's
// path file name follows DOS's name syntax.
#pragma once

namespace platform {

constexpr LineEndText standardOutputLineEnd() { return LineEndText{"\r\n", 2}; }
constexpr bool isDirectorySeparator(char c) { return c == '\\'; }
constexpr bool viewerTakesPagerKeys() { return false; }
constexpr bool viewerReadsStandardInput() { return false; }
constexpr bool pathFileNameFollowsDosSyntax() { return true; }

}  // namespace platform
