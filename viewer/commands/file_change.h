// A file that changes while it is shown.
//
// The window reads the file it opened, through the engine's handle, and so
// do Find (find_command.h), go to line (goto_line.h) and the count made
// again here: a file replaced under its name by a rename (as editors save
// and logs rotate) is shown, searched and counted as the window shows it,
// until F2 takes the name again. The name is not looked up again
// meanwhile, as a pager keeps reading the file it opened.
//
// A file written in place (the same file with a new stamp, platform/files.h:
// a new size or write time) is counted again before the next key is acted
// on, through the same handle: the total on the status line is the file's
// as it is now, and the line index is made anew, so that every use of it
// holds for the file as it is. The engine finds its top line's number
// again itself (browse_engine.h), from that index. So no line number shown
// belongs to contents the file no longer has.
//
// Decisions:
// - The count again takes as long as the first one did. Where the viewer
//   follows growth (platform::viewerFollowsGrowth(): Linux), a file that has
//   only grown (a log) is counted on from where its count ended instead:
//   only the bytes added are read (countOnAfterGrowth(), line_count.h).
// - A count again that fails shows the DOS error notice, as a failed first
//   count does, and the total is then unknown.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// With a file shown: counts it again when it is no longer as it was
// counted (fileStillAsCounted(), line_index.h).
void countAgainIfWritten(ViewerState& state);

}  // namespace viewer
