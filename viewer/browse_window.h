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

// The widest window drawn in full: a screen has at most 255 columns on
// both targets, and one cell more keeps the row a round size. A wider
// window shows its first kRowCells columns.
constexpr uint16_t kRowCells = 256;

// Draws every row of the window from topPos, reading through NextByte. Sets
// the end mark when drawing needs a byte beyond the end of the data. Leaves
// the window's position as it was: topPos names the same file byte after
// it, wherever the buffer has slid.
void DrawWindow();

// Writes the composed row to the next window row of this drawing (the first
// call of a drawing writes the top row), then clears it.
void EmitRow();

// Blanks the whole composed row (at the start of every call that may draw).
void ClearRowBuffer();
