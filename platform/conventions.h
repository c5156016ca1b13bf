// Habits of each target's users that both programs follow: how a line
// written to standard output ends, which characters separate directories in
// a name, whether the viewer takes the keys of a Linux pager while a
// file is shown (q quits, the space bar pages down, b pages up;
// viewer/commands/pager_keys.h), whether the viewer shows what another program
// writes into its standard input (`command | tolo`, viewer/commands/input_copy.h),
// whether routel's path file name must follow DOS's name syntax
// (pathset/path_file_name.h), whether routel writes the new PATH into its
// parent's environment (DOS) or hands it to the shell as an assignment on
// standard output, its messages on standard error (Linux;
// platform/shell_path.h), whether the text the programs write to their
// standard output and error is read as UTF-8 (Linux) or as PC characters
// (DOS), which decides what an echoed record must not pass on as it is,
// and the viewer's ways with text and names:
// whether names keep the case they were given in (else they are
// upper-cased, as DOS shows them), the distance between tab stops, whether
// the command line takes options (viewer/commands/options.h) and whether
// lines longer than the window go on in the next rows (else they are cut
// at its edge), and whether the viewer follows a file that grows (F, and
// standard input shown as it arrives; viewer/commands/follow.h).
//
// Each target's choice is in its own platform_conventions.h: constants on
// DOS (CR LF; "\" alone; no pager keys; no standard input; DOS syntax;
// upper case, tabs of 4, no options, cut lines), so
// TOLO.COM and ROUTEL.COM hold nothing of the other choice; functions on
// Linux (LF; "\" and "/"; pager keys; standard input; any name the host can
// open; names as given, tabs of 8, options, wrapped lines) and in the test fakes, where the tests choose. On Linux the
// line end, the keys, standard input and the name syntax are answered by platform/host/conventions.cpp, the separators
// by the file layer whose names they split (platform/host/files.cpp; tests/fakes/fake_files.cpp for the fake).
#pragma once

#include <cstdint>

namespace platform {

// The bytes that end a line of standard output.
struct LineEndText {
  const char* text;
  uint16_t length;
};

}  // namespace platform

// The target's choices: standardOutputLineEnd(), isDirectorySeparator(c),
// viewerTakesPagerKeys(), viewerReadsStandardInput(),
// pathFileNameFollowsDosSyntax(), routelHandsPathToShell(),
// standardStreamsCarryUtf8(), namesKeepTheirCase(), viewerTabWidth(),
// viewerTakesOptions(), viewerWrapsLongLines() and viewerFollowsGrowth().
#include "platform_conventions.h"
