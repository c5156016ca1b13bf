// The Linux programs' habits (platform/conventions.h): lines of standard
// output end as Linux text lines do, with LF alone, tolo takes the keys
// every Linux pager takes and shows what a pipe brings to its standard
// input, and routel takes a path file name as the shell gives it (dots
// anywhere, any length the host takes), not by DOS's syntax, and hands the
// new PATH to the shell, since no program can change its parent's
// environment there. The viewer
// follows Linux text and pagers: names keep their case, tab stops every 8
// columns, the options -S and -x N, long lines wrapped.
#include "platform/conventions.h"

namespace platform {

LineEndText standardOutputLineEnd() { return LineEndText{"\n", 1}; }

bool viewerTakesPagerKeys() { return true; }

bool viewerReadsStandardInput() { return true; }

bool pathFileNameFollowsDosSyntax() { return false; }

bool routelHandsPathToShell() { return true; }

// Linux text is UTF-8, whatever the locale of the moment says.
bool standardStreamsCarryUtf8() { return true; }

bool namesKeepTheirCase() { return true; }

uint8_t viewerTabWidth() { return 8; }

bool viewerTakesOptions() { return true; }

bool viewerWrapsLongLines() { return true; }

bool viewerFollowsGrowth() { return true; }

}  // namespace platform
