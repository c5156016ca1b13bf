// Following the end of the file shown (F, where the viewer follows growth:
// platform::viewerFollowsGrowth(), Linux; +F on the command line feeds the
// key at the start). As `tail -f` does, for a log being written.
//
// The window goes to the end, as End takes it there, and stays at the end
// while the file grows. At every wait for a key (about 20 times a second:
// the keyboard's poll waits up to a PC timer tick, and ends at once for a
// key, or for standard input that arrives) the file's stamp is looked at;
// once it has grown, the lines added are counted on (file_change.h) and the
// window shows the new end, the status line's total growing with it.
// Nothing is read while nothing changes.
//
// Decisions:
// - Any key stops following and is taken, not acted on, Ctrl-C too (it
//   reads as no key); the window stays where following left it. A new
//   screen size is followed, and following goes on.
// - A file that got shorter, or was written again rather than added to
//   (the last bytes counted changed), is counted again whole and shown from
//   its new end with "File truncated: following its new end" on the bottom
//   row. A name that now names another file (one renamed over it, as logs
//   rotate) has that file opened and shown from its end, with "File
//   replaced: following the new file". The notice stays for about two
//   seconds, or until the file changes again; following goes on. While the
//   name names no file (the log renamed away, its successor not made yet),
//   the file open is followed.
// - Standard input that still arrives (input_copy.h) is taken in meanwhile;
//   Esc, q and Ctrl-C then also stop reading it, as they stop reading it
//   while it is copied.
// - Where End waits for the count beside the browsing (count_wait.h), F
//   waits as End does; Esc there leaves the window as it was, not
//   following.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// The key that follows the end, where the pager keys are taken.
constexpr KeyCode kFollowKey = 'F';

// Follows the end of the file shown until a key stops it.
void followFileEnd(ViewerState& state);

}  // namespace viewer
