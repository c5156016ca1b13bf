// The Linux target's habits (included by platform/conventions.h): lines of
// standard output end with LF alone, "/" separates directories as well as
// "\", the viewer takes a pager's keys too and shows its standard input
// when it is a pipe, and routel takes any path file name the host can
// open; the viewer shows names as they were given and as the file system
// spells them, puts tab stops every 8 columns, takes a pager's options
// (-S, -x N; viewer/commands/options.h) and wraps long lines. Functions,
// so that the test fakes can answer either target's choice.
#pragma once

namespace platform {

LineEndText standardOutputLineEnd();
bool isDirectorySeparator(char c);
bool viewerTakesPagerKeys();
bool viewerReadsStandardInput();
bool pathFileNameFollowsDosSyntax();
bool namesKeepTheirCase();
uint8_t viewerTabWidth();
bool viewerTakesOptions();
bool viewerWrapsLongLines();

}  // namespace platform
