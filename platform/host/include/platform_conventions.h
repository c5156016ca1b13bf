// The Linux target's habits (included by platform/conventions.h): lines of
// standard output end with LF alone, "/" separates directories as well as
// "\", the viewer takes a pager's keys too and shows its standard input
// when it is a pipe, and routel takes any path file name the host can
// open and hands the new PATH to the shell (platform/shell_path.h); what the
// programs write is read as UTF-8; the viewer shows names as they were given
// and as the file system spells them, puts tab stops every 8 columns, takes
// a pager's options (-S, -x N; viewer/commands/options.h) and wraps long
// lines; it follows a file that grows (F, and standard input as it
// arrives) and counts only what was added to it. Functions, so that the test fakes can answer either target's
// choice.
#pragma once

namespace platform {

LineEndText standardOutputLineEnd();
bool isDirectorySeparator(char c);
bool viewerTakesPagerKeys();
bool viewerReadsStandardInput();
bool pathFileNameFollowsDosSyntax();
bool routelHandsPathToShell();
bool standardStreamsCarryUtf8();
bool namesKeepTheirCase();
uint8_t viewerTabWidth();
bool viewerTakesOptions();
bool viewerWrapsLongLines();
bool viewerFollowsGrowth();

}  // namespace platform
