// How the Linux viewer's screen ends, for the pager options -X and -F
// (viewer/commands/options.h): its last screen left on the terminal, or
// the text it showed written there as lines, as a pager leaves them. DOS
// has none of these services (the PC's screen is the only one), and its
// viewer never calls them.
#pragma once

#include <cstdint>

#include "platform/video.h"

namespace platform {

// Called before startVideo(): the display is the terminal's own screen,
// not its alternate screen, so that what the program showed last stays on
// the terminal when it ends.
void drawOnMainScreen();

// Called after stopVideo(): `count` rows of the last screen from row
// `firstRow` (0-based) written to the terminal as lines of text, where the
// shell goes on: each row to its last character that is not a blank;
// cells in `plainAttr` in the terminal's own colours, cells in any other
// attribute in reverse video, the formatting of the text (bold, colours)
// as it was drawn. Only what was drawn is written: no byte of a file
// reaches the terminal as it is.
void writeRowsAsText(uint16_t firstRow, uint16_t count, TextAttr plainAttr);

}  // namespace platform
