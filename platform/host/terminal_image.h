// The screen image of the Linux tolo and how it reaches the terminal.
//
// The image stands for the page-0 video memory of a PC text mode: rows x
// columns cells held in memory, and a cursor (scan lines and position). It
// takes the terminal's size, at least 40 x 3 cells (the viewer's smallest
// screen: a title, one row of text and the bottom bar) and at most 255 x 255
// (the most the screen services address). When a refresh finds the terminal
// resized to a size that gives other dimensions, the image notes it for the
// keyboard, which delivers the notice to the program (keyboard.h); the
// image keeps its size until the program adopts the new one
// (adoptTerminalSize), so that the program can still read back what it
// drew. A terminal smaller than the image shows it from its top left corner
// as far as it fits, except that one of fewer than 40 columns or 3 rows
// shows only a line that says so ("Terminal too small: tolo needs 40 x 3")
// until it is made larger; the image goes on changing meanwhile and shows
// whole again then.
//
// Changing the image changes only memory. refreshTerminal() sends what
// changed since the last refresh, cell by cell, and places the cursor, in
// one write: the image's comparison with what the terminal shows is the
// only one (the terminal description, read through terminfo, gives the
// escape sequences). Rows the terminal shows that the image now has a few
// rows higher or lower (a step of the window by rows) are moved there on
// the terminal, within a scroll region, and only the rows that come in are
// sent. A bar of 4 or more scan lines (end - start >= 4, the insert shape of the
// line editor) shows as a block, a thinner one as an underline, where the
// terminal can set the cursor style; elsewhere the two show as the
// terminal's "very visible" and normal cursor. Bit 5 of the start line
// hides the cursor.
//
// Cells written from UTF-8 text (platform/text.h) hold a Unicode character
// besides their PC character, with the marks drawn over it. A wide
// character takes its cell and the one to its right (a kRightHalf cell); a
// wide character that the terminal's right edge cuts shows as a blank, and
// so does a right half left without its character.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "platform/video.h"

namespace host {

using platform::ScreenCell;

// What a cell shows instead of its PC character's glyph: a Unicode
// character (0: none, the PC glyph; platform::kRightHalf), and the marks
// drawn over it (over the PC glyph where unicode is 0), and the style that
// the text's formatting asks for over the cell's attribute. Zero: the PC
// glyph in its attribute.
struct CellText {
  uint32_t unicode;
  uint32_t marks[platform::kMarksPerCell];
  platform::CellStyle style;
};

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
// Sets the cell at `index` to show its PC character; nothing happens past
// the image.
void setImageCell(uint32_t index, ScreenCell cell);
// Sets the cell at `index` with what it shows instead of the PC glyph.
void setImageText(uint32_t index, ScreenCell cell, const CellText& text);
// Sets `count` cells from `index` on, each as setImageText() sets one
// (`texts` nullptr: no text in any of them).
void setImageTexts(uint32_t index, const ScreenCell* cells, const CellText* texts, uint32_t count);
// Whether the image has changed since the last refresh (a cell or the
// cursor), or is to be sent whole.
bool imageChanged();
// What the cell at `index` shows instead of its PC glyph (zero: nothing).
CellText imageText(uint32_t index);

struct ImageCursor {
  uint8_t startLine;
  uint8_t endLine;
  uint8_t row;
  uint8_t column;
};
ImageCursor& imageCursor();

// Sends the cells that changed since the last refresh and places the
// cursor; after a resize of the terminal, clears it and sends every cell it
// shows. True when it sent anything (a cell or a cursor move).
bool refreshTerminal();

// Whether a refresh has sent anything since the image was opened first.
bool imageEverSent();

// After the session has stopped: `count` rows of the image from row
// `firstRow` written to the terminal as lines of text (platform::
// writeRowsAsText, platform/screen_end.h).
void writeImageRows(uint16_t firstRow, uint16_t count, platform::TextAttr plainAttr);
// The next refresh clears the terminal and sends every cell it shows.
void sendWholeImageNext();

// Whether the terminal has a size that gives the image other dimensions and
// the program has not been told of it yet, and the telling.
bool imageSizeChangePending();
void clearImageSizeChange();
// The image takes the terminal's size (within the limits), keeping each cell
// that lies inside both sizes at its row and column; the others become
// blank in 07h. The next refresh sends every cell.
void adoptTerminalSize();

}  // namespace host
