// The Linux target's habits (included by platform/conventions.h): lines of
// standard output end with LF alone, "/" separates directories as well as
// "\", the viewer takes a pager's keys too and shows its standard input
// when it is a pipe, and routel takes any path file name the host can
// open. Functions, so that the test fakes can answer either target's
// choice.
#pragma once

namespace platform {

LineEndText standardOutputLineEnd();
bool isDirectorySeparator(char c);
bool viewerTakesPagerKeys();
bool viewerReadsStandardInput();
bool pathFileNameFollowsDosSyntax();

}  // namespace platform
