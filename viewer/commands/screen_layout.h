// The viewer's screen layout: the title bar in row 1, the text window from
// row 2 to one above the last, the bottom bar in the last row, for whatever
// size the screen has.
//
// The layout is made at start-up and again whenever the screen changes its
// size under the viewer (a resized Linux terminal; a PC text mode never
// does): then the title is centred anew, the window and the bottom bar move
// to the new rows and columns, and the window shows the file again from the
// same top line. Whoever was reading keys when the new size came (the main
// loop, the file prompt, the DOS error notice) then draws what belongs on
// the bottom row over the help bar.
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// The screen's size into screenRows and screenCols, the window fields of
// params for it, and the frame: the whole screen cleared in the window's
// attribute, the title bar and the help bar. The window is left blank.
void layOutScreen(ViewerState& state);

// After the notice of a new screen size: the screen takes the new size
// (AdoptNewScreenSize, so whatever must be read back from it is read
// before), is laid out anew as layOutScreen() does, and the window is drawn
// again from its top line (blank while no file is open), the matches of
// the last text found marked in it. Keys are left alone.
void layOutScreenAgain(ViewerState& state);

// After the notice of a new screen size while a prompt on the bottom row
// is edited (its label of `labelLength` characters, then the field of
// `width` characters from the column after it): the screen is laid out
// anew, the label and `field` (as the edit left it) are drawn on the new
// bottom row, and the edit is moved there (moveEditField), so that the
// next resume goes on where it was.
void layOutPromptAgain(ViewerState& state, const char* label, uint16_t labelLength, const char* field, uint16_t width);

}  // namespace viewer
