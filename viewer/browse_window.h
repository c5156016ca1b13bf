// Drawing the browse window: the bytes of the file from the top line onward
// become the rows of the window, one screen write per row.
//
// Line feed and carriage return act as on a teletype: a carriage return
// goes back to the first column of the same row, a line feed writes the row
// and goes down without going back, so lines ended by CR LF show one per
// row. Tabs go to the next stop every tabWidth columns of the line; the
// first colOffset columns of every line are hidden; a line is cut at the
// window's right edge. Every other byte is shown as its character code.
#pragma once

#include <cstdint>

#include "viewer/browse_buffer.h"

namespace viewer {

// The widest window drawn in full: a screen has at most 255 columns on
// both targets, and one cell more keeps the row a round size. A wider
// window shows its first kRowCells columns.
constexpr uint16_t kRowCells = 256;

// The window as the caller's record gives it, and the size drawn.
struct BrowseWindow {
  uint16_t textAttr;  // low byte: the TextAttr of every window cell
  uint16_t topRow;    // 1-based, inclusive
  uint16_t leftCol;
  uint16_t bottomRow;
  uint16_t rightCol;
  uint8_t tabWidth;  // distance between tab stops; 0: tabs are not expanded
  uint16_t height;   // rows drawn; 0 for a window with no rows or no columns
  uint16_t width;    // columns drawn, at most kRowCells
};

// Draws every row of `window` from the line that starts at read position
// `top` of `buffer`, with the first `colOffset` columns of every line
// hidden. True when drawing needed a byte beyond the end of the data (the
// engine's end mark). Afterwards `top` names the same file byte as before,
// wherever the reading has slid the buffer.
bool DrawWindow(BrowseBuffer& buffer, uint16_t& top, const BrowseWindow& window, int16_t colOffset);

}  // namespace viewer
