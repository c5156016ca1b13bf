// The bottom row of the screen while a file is shown: the help bar with the
// file's display name and the status text over it; and what else the
// viewer writes across that row (the prompts, their messages, the DOS
// error notice: viewer/commands/prompt.h, dos_error_notice.h).
#pragma once

#include "viewer/viewer_state.h"

namespace viewer {

// The status text starts in this column on every screen width.
constexpr uint16_t kStatusColumn = 40;
// The total while the line count goes on.
constexpr char kTotalNotKnownYet = '?';

// The bottom row: the help text from column 1, the display name
// right-justified at the far end (the help text wins where they overlap;
// a name longer than the row shows its first characters).
void drawHelpBar(const ViewerState& state);

// From column 40, five fields with nothing between them: the top line's
// number (the magnitude of lineNumber, right-justified in 8 columns, only
// its last 8 digits when it has more), "/", the total, "(TOF)" when the top
// line is line 1 or else "(EOF)" when the end of the file shows (or five
// blanks), and 7 columns of horizontal offset ("  +8   "; blank for 0).
// Where long lines wrap, a top row that continues its line shows " (cont)"
// in place of the offset, and no "(TOF)" (the line number stays the one
// of that line).
// While the count goes on beside the browsing (viewer/engine/line_count.h)
// the total shows as kTotalNotKnownYet, "?": never a number that is not
// the total.
// The text always has the same length for one total, so it overwrites the
// previous one; what passes the last column is not shown.
void drawStatusLine(const ViewerState& state);

// Blanks the bottom row in `attr` and writes `length` bytes of `text` from
// its first column in `attr`; what passes the last column is not shown.
// The prompt and its messages use the row this way too.
void showOnBottomRow(const ViewerState& state, const char* text, uint16_t length, TextAttr attr);

}  // namespace viewer
