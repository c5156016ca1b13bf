// Waiting for the line count that goes on beside the browsing
// (viewer/engine/line_count.h), for what needs the whole count: End, and a
// jump to a line or an offset beyond what the count has read so far. A
// jump within it uses the line index as far as it has come, and waits for
// nothing.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// Takes in what the count has done (totalLines becomes the total once it
// has ended).
void followCount(ViewerState& state);

// Whether the key and the seek request the engine is about to carry out
// need the count to have ended first: End, or a seek beyond the part of
// the file counted so far, while the count goes on.
bool needsWholeCount(const ViewerState& state);

// Whether going to line `line` needs the count to have ended first: the
// line lies beyond the lines counted so far, while the count goes on.
bool lineNeedsWholeCount(const ViewerState& state, platform::LineNumber line);

// Waits until the count has ended, showing at each timer tick on the bottom
// row how far it has come ("Counting lines |  42% (Esc stops)"): true once
// it has ended (at once when none goes on), false after Esc, with the count
// still going on. Other keys meanwhile are dropped; a new screen size is
// laid out once the wait is over. The bottom bar is drawn again after a
// progress text.
bool awaitLineCount(ViewerState& state);

}  // namespace viewer
