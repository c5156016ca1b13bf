// The viewer's command line: an optional file name and the switch "/BW",
// and where the target takes them, the options of options.h.
#pragma once

#include <cstdint>

#include "viewer/commands/options.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Reads the command tail (at most platform::kLongestCommandTail bytes, as
// platform::commandTail gives it; a longer one is cut there) into
// state.fileName and state.monoSwitchPos. The tail is taken as both
// programs take it (trimCommandTail: without its leading and trailing
// blanks and tabs, upper-cased, only a to z changing; as given where names
// keep their case, platform::namesKeepTheirCase()) and loses its trailing
// NULs too. Where the target takes options, they are taken out of it next
// (takeOptions, into state.options, which starts as defaultOptions());
// the result tells whether one was refused, and the name is then not
// read. Then the first "/BW" that the platform takes as a switch there (on
// DOS anywhere, also inside a name; on Linux only as an argument of its
// own; in any case) is noted by its 1-based position in that text and blanked; what
// remains, without leading blanks and tabs and trailing blanks, tabs and
// NULs, is the name. So "/BW FILE.TXT" and "FILE.TXT /BW" both name FILE.TXT,
// and on DOS "A/BWC.TXT" names "A   C.TXT". A name too long for the name
// storage is kept long enough to be refused by the file operations, never
// cut into a shorter name.
OptionsOutcome readCommandLine(const char* tail, uint16_t length, ViewerState& state);

}  // namespace viewer
