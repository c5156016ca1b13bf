// The screen image of the Linux tolo and how it reaches the terminal.
//
// The image stands for the page-0 video memory of a PC text mode: rows x
// columns cells held in memory, and a cursor (scan lines and position). It
// takes the terminal's size, at least 80 x 25 cells and at most 255 x 255
// (the most the screen services address). When a refresh finds the terminal
// resized to a size that gives other dimensions, the image notes it for the
// keyboard, which delivers the notice to the program (keyboard.h); the
// image keeps its size until the program adopts the new one
// (adoptTerminalSize), so that the program can still read back what it
// drew. A terminal smaller than the image shows it from its top left corner
// as far as it fits; what does not fit stays in the image.
//
// Changing the image changes only memory. refreshTerminal() sends what
// changed since the last refresh, cell by cell, and places the cursor: a
// bar of 4 or more scan lines (end - start >= 4, the insert shape of the
// line editor) shows as a block, a thinner one as an underline, where the
// terminal can set the cursor style; elsewhere the two show as the
// terminal's "very visible" and normal cursor. Bit 5 of the start line
// hides the cursor.
#pragma once

#include <cstdint>

#include "platform/video.h"

namespace host {

using platform::ScreenCell;

// Makes the image ready after the session has started: at the first start
// it takes its size from the terminal and holds blank cells in 07h with the
// cursor of mode 3 (scan lines 6-7) at the top left; at a later start it
// keeps what it holds and sends all of it at the next refresh.
void openImage();

uint16_t imageRows();
uint16_t imageColumns();
uint32_t imageCellCount();

// The cell at `index` (row * columns + column); a blank in 07h past the
// image.
ScreenCell imageCell(uint32_t index);
// Sets the cell at `index`; nothing happens past the image.
void setImageCell(uint32_t index, ScreenCell cell);

struct ImageCursor {
  uint8_t startLine;
  uint8_t endLine;
  uint8_t row;
  uint8_t column;
};
ImageCursor& imageCursor();

// Sends the cells that changed since the last refresh and places the
// cursor; after a resize of the terminal, sends every cell it shows.
void refreshTerminal();

// Whether the terminal has a size that gives the image other dimensions and
// the program has not been told of it yet, and the telling.
bool imageSizeChangePending();
void clearImageSizeChange();
// The image takes the terminal's size (within the limits), keeping each cell
// that lies inside both sizes at its row and column; the others become
// blank in 07h. The next refresh sends every cell.
void adoptTerminalSize();

}  // namespace host
