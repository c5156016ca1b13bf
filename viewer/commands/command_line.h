// The viewer's command line: an optional file name and the switch "/BW",
// and where the target takes them, the options of options.h and several
// names.
#pragma once

#include <cstdint>

#include "viewer/commands/options.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Reads the command line into state.fileName, state.monoSwitchPos and
// state.options (which starts as defaultOptions()).
//
// Where the target takes options (Linux) the command line is the list of
// arguments (platform/arguments.h), and the command tail is not read:
// first the words of the environment variable TOLO are read as options,
// then the arguments, options first (options.h); a start command's keys
// are held for the first file shown (start_commands.h). The first argument that is
// "/BW" in any case is the switch, wherever it stands (noted by its 1-based
// position in the arguments joined by single blanks). Every other argument
// after the options is a name, as given: its case kept, blanks and all
// (givenNameCount(), givenName()); the first one is copied into fileName.
// The result tells whether an option was refused; nothing is read after it.
//
// Elsewhere (DOS) the command tail (at most platform::kLongestCommandTail
// bytes, as platform::commandTail gives it; a longer one is cut there) is
// taken as both programs take it (trimCommandTail: without its leading and
// trailing blanks and tabs, upper-cased, only a to z changing; as given
// where names keep their case, platform::namesKeepTheirCase()) and loses
// its trailing NULs too. Then the first "/BW" that the platform takes as a
// switch there (on DOS anywhere, also inside a name; in any case) is noted
// by its 1-based position in that text and blanked; what remains, without
// leading blanks and tabs and trailing blanks, tabs and NULs, is the name.
// So "/BW FILE.TXT" and "FILE.TXT /BW" both name FILE.TXT, and on DOS
// "A/BWC.TXT" names "A   C.TXT".
//
// A name too long for the name storage is kept long enough to be refused by
// the file operations, never cut into a shorter name.
OptionsOutcome readCommandLine(const char* tail, uint16_t length, ViewerState& state);

// The names the arguments gave, in their order, as the last
// readCommandLine() found them: none where the target takes no options
// (the tail's name is fileName alone). Each stays for the whole run.
uint16_t givenNameCount();
const char* givenName(uint16_t index);  // index below givenNameCount()

}  // namespace viewer
