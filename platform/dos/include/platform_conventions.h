// The DOS target's habits (included by platform/conventions.h): lines of
// standard output end with CR LF, "\" alone separates directories, the
// viewer takes only the PC keys and never reads standard input (the
// services of platform/standard_input.h do not exist here), and routel's
// path file name follows DOS's name syntax; routel writes the new PATH into
// its parent's environment (platform/shell_path.h does not exist here); what
// the programs write is read as PC characters. The viewer keeps the PC's
// ways: names upper-cased, tab stops every 4 columns, no command-line
// options but /BW, long lines cut at the window's edge, a file counted again whole
// whenever it changed, and no following of a file's growth.
#pragma once

namespace platform {

constexpr LineEndText standardOutputLineEnd() { return LineEndText{"\r\n", 2}; }
constexpr bool isDirectorySeparator(char c) { return c == '\\'; }
constexpr bool viewerTakesPagerKeys() { return false; }
constexpr bool viewerReadsStandardInput() { return false; }
constexpr bool pathFileNameFollowsDosSyntax() { return true; }
constexpr bool routelHandsPathToShell() { return false; }
constexpr bool standardStreamsCarryUtf8() { return false; }
constexpr bool namesKeepTheirCase() { return false; }
constexpr uint8_t viewerTabWidth() { return 4; }
constexpr bool viewerTakesOptions() { return false; }
constexpr bool viewerWrapsLongLines() { return false; }
constexpr bool viewerFollowsGrowth() { return false; }

}  // namespace platform
