// The viewer's screen layout: the title bar in row 1, the text window from
// row 2 to one above the last, the bottom bar in the last row, for whatever
// size the screen has.
//
// The layout is made at start-up and again whenever the screen changes its
// size under the viewer (a resized Linux terminal; a PC text mode never
// does; viewer/commands/prompt.h follows the new size): then the title is
// centred anew and the window and the bottom bar move to the new rows and
// columns.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// The screen's size into screenRows and screenCols, the window fields of
// params for it, and the frame: the whole screen cleared in the window's
// attribute, the title bar and the help bar. The window is left blank.
void layOutScreen(ViewerState& state);

// Where the line numbers show (-N, state.options.lineNumbers): the column
// left of the window as wide as the total needs (its digits and a blank;
// while the total is not known, room for 7 digits, as less gives them),
// and the window right of it. True when the column changed its width: the
// window must be drawn again.
bool fitNumberColumn(ViewerState& state);

}  // namespace viewer
