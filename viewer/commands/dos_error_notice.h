// The DOS error notice: an error that a file operation left recorded (the
// line count of an accepted name, the copy of standard input) is reported
// on the bottom row before browsing goes on.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// Shows "DOS Error: ", the message of the pending error number and
// " (press any key...)" on the bottom row, waits for a key (which has no
// other effect; viewer/commands/prompt.h, which also follows a new screen
// size meanwhile) and draws the help bar again. The error stays recorded.
void showDosErrorNotice(ViewerState& state);

}  // namespace viewer
