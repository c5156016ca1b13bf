// Where the window stands, told on the bottom row, where the viewer takes a
// pager's keys (Linux; = and ":f", viewer/commands/pager_keys.h):
//   NAME lines 101-123/4000 byte 5678/200000 2%
// the name, the lines the window shows (the top row's line to the bottom
// row's), the total ("?" while it is being counted), the bytes up to the
// end of the bottom row's line with the file's size, and that share of the
// file in per cent (rounded down; 100 for an empty file).
//
// The rows are laid out as the window draws them (row_renderer.h): with
// wrapped lines a long line takes several rows, and the rows below the end
// of the file show no line. A top row within a wrapped line is read as the
// window reads it, its line judged as UTF-8 from that row on.
// A name too long for the row shows its end, after "<".
#pragma once

#include "platform/files.h"
#include "viewer/screen/keyboard.h"
#include "viewer/viewer_state.h"

namespace viewer {

// The lines and bytes the window shows.
struct WindowSpan {
  platform::LineNumber firstLine;  // the top row's line
  platform::LineNumber lastLine;   // the bottom row's line (the last line shown)
  platform::FileOffset endOffset;  // just past the bottom row's line
  platform::FileOffset size;       // the file's size
};

// Works out the span of the window of `state` over the file it shows; a
// file operation: false, the error recorded, when the file cannot be read.
bool windowSpanOf(const ViewerState& state, WindowSpan& span);

// Composes the text into `out` (at least kPlaceTextRoom bytes) for a row
// of `columns` cells; gives its length.
constexpr uint16_t kPlaceTextRoom = 256;
uint16_t composePlaceText(const char* name, const WindowSpan& span, platform::LineNumber totalLines, uint16_t columns,
                          char* out);

// Shows the text on the bottom row until a key is pressed, and gives that
// key, to be acted on (the bottom bar comes back). A file that cannot be
// read shows its DOS error for the message's pause instead, and gives
// Key::None.
KeyCode showPlace(ViewerState& state);

}  // namespace viewer
