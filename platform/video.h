// The PC video hardware as the screen services use it: BIOS data fields,
// the BIOS video service (INT 10h) and the text-mode video memory of the
// display page the user sees (on DOS the page active when startVideo() ran:
// the programs draw where the command interpreter was showing, and leave
// the page as it was).
// Each function is one BIOS read, one INT 10h call or one run of cells; the
// decisions (display class, sizes, clipping) are made by the caller.
//
// DOS implements these directly; the Linux terminal answers as a colour VGA
// in mode 3 whose video memory is its in-memory screen image; the test fake
// keeps everything in memory.
#pragma once

#include <cstdint>

namespace platform {

// Colour attribute of a text cell in the PC scheme: bits 0-3 foreground,
// bits 4-6 background, bit 7 blink or bright background.
using TextAttr = uint8_t;

// One character position of the text screen: the character code, then its
// attribute, in the order PC video memory holds them.
struct ScreenCell {
  uint8_t character;
  TextAttr attr;
};

// ---- The program's use of the display --------------------------------------
// startVideo() takes the display over for the program's run and stopVideo()
// hands it back; every other function here and in keyboard.h is called
// between the two. On DOS both do nothing (the BIOS and the video memory are
// always there). On Linux the first opens the controlling terminal in raw
// mode on its alternate screen (the keys come through it too) and the second
// puts the terminal back as it was found; without a usable terminal
// startVideo() writes why on standard error and ends the program with
// status 1.
void startVideo();
void stopVideo();

// Makes the display show what was drawn so far. On DOS drawing is showing
// (the video memory is the screen), so it does nothing. On Linux drawing
// changes the screen image, which reaches the terminal here, in one write,
// and otherwise before the program waits for a key or pauses.
void presentScreen();

// ---- A screen that changes its size ----------------------------------------
// A PC text mode keeps its size while the program runs: there
// screenSizeCanChange() is false (a constant, in the target's own
// platform_screen.h) and adoptNewScreenSize() does nothing. A Linux
// terminal may be resized: the keyboard then delivers the notice of it
// (keyboard.h) while the screen keeps the size it had, so that the program
// can still read back what it drew. When the program is ready to draw its
// screen anew it calls adoptNewScreenSize(); from then on the BIOS fields,
// the mode query and the video memory have the new size (the cells that
// lie inside both sizes keep their row and column, the others are blank in
// 07h).
void adoptNewScreenSize();

// ---- Showing the screen anew -------------------------------------------------
// repaintDisplay(): the next presentScreen() sends the whole screen, not
// only what changed, so that a display that shows something else (another
// program wrote to the terminal) shows the screen again. On DOS the video
// memory is what the display shows: there it does nothing (an inline
// function in the target's own platform_screen.h).

// ---- BIOS data area ------------------------------------------------------
uint8_t biosVideoMode();           // byte at 0040:0049
uint16_t biosColumnCount();        // word at 0040:004A
uint16_t biosCrtControllerPort();  // word at 0040:0063 (3B4h mono, 3D4h colour)
uint8_t biosRowsMinusOne();        // byte at 0040:0084 (0 where the BIOS keeps none)

// ---- BIOS video service (INT 10h) ----------------------------------------
// Function 0Fh: AL = current mode, AH = column count.
struct VideoModeAnswer {
  uint8_t mode;
  uint8_t columns;
};
VideoModeAnswer queryVideoMode();

// Function 12h with BL = 10h, the EGA information query, registers as they
// come back. The query was answered when `bl` is no longer 10h; then BH is 0
// for a colour mode and 1 for a monochrome one, CL holds the switch settings.
struct EgaInfoAnswer {
  uint8_t bh;
  uint8_t bl;
  uint8_t ch;
  uint8_t cl;
};
EgaInfoAnswer queryEgaInfo();

// Function 1Ah with AL = 00h, the display-combination query, registers as
// they come back: AL is 1Ah where it is supported, BL the active display
// code.
struct DisplayCombinationAnswer {
  uint8_t al;
  uint8_t bl;
};
DisplayCombinationAnswer queryDisplayCombination();

// Function 06h with AL = 0 (blank the window), CX = 0 (top left corner),
// DH = `bottomRow`, DL = `rightColumn`, BH = `attr`.
void scrollClearWindow(uint8_t bottomRow, uint8_t rightColumn, TextAttr attr);

// Function 03h on that page: the cursor's scan lines (CH, CL) and position
// (DH, DL).
struct CursorAnswer {
  uint8_t startLine;
  uint8_t endLine;
  uint8_t row;
  uint8_t column;
};
CursorAnswer queryCursor();
// Function 01h with AL = `videoMode`, which must be the current video mode
// (0040:0049): some BIOSes hang when AL holds anything else.
void setCursorLines(uint8_t startLine, uint8_t endLine, uint8_t videoMode);
void setCursorPosition(uint8_t row, uint8_t column);  // function 02h, that page

// ---- Video memory of that page -------------------------------------------
// Cells are addressed by their index from the start of the page (row *
// columns + column); the caller keeps every index inside the screen.

// Chooses the segment (B000h or B800h) and whether each cell waits for the
// CGA's retrace before it is moved (no snow on a CGA). Called once, when the
// display class is found; until then B800h without waiting is used.
void selectVideoMemory(uint16_t segment, bool waitForRetrace);

ScreenCell readVideoCell(uint16_t index);
void writeVideoCell(uint16_t index, ScreenCell cell);
void writeVideoChar(uint16_t index, uint8_t character);
void writeVideoAttr(uint16_t index, TextAttr attr);
// `length` bytes of `text` into consecutive cells, each with `attr`.
void writeVideoText(uint16_t index, const char* text, uint16_t length, TextAttr attr);
void fillVideoCells(uint16_t index, uint16_t count, ScreenCell cell);

}  // namespace platform

// The target's answer: screenSizeCanChange().
#include "platform_screen.h"
