// Text screen services of the viewer.
//
// Everything the viewer draws goes into the cells of the screen (rows x
// columns ScreenCells, row-major, row 0 at the top: the PC's video memory
// of page 0, on Linux the terminal's screen image). Drawing operations take
// 1-based rows and columns; cell access and cursor positioning take 0-based
// ones. No operation interprets a character code, and none fails.
//
// The screen is used between StartScreen() and StopScreen(): the viewer
// calls the first once at start-up, after anything it writes to standard
// output (on Linux the terminal is taken over then), and the second once at
// exit. The keys (viewer/screen/keyboard.h) are read between the two as well.
//
// The operations' names (StartScreen, PrintAt, ScreenCell, TextAttr, ...)
// are the ones the rest of the viewer is written against; everything else
// here follows the viewer's own naming.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "platform/video.h"
#include "viewer/screen/display_class.h"

namespace viewer {

using platform::ScreenCell;
using platform::TextAttr;

// The attributes the viewer uses.
namespace Attr {
constexpr TextAttr Default = 0x07;      // light grey on black
constexpr TextAttr BlackOnGrey = 0x70;  // bars
constexpr TextAttr GreyOnBlue = 0x17;   // colour text window
constexpr TextAttr BrightWhite = 0x0F;  // monochrome text window
constexpr TextAttr WhiteOnRed = 0x4F;   // colour error messages
}  // namespace Attr

// Start and end scan line of the cursor bar; bit 5 of `start` hides it.
struct CursorShape {
  uint8_t start;
  uint8_t end;
};

// Takes the display over and finds out, once, what kind of display it is
// (and with that where its video memory lies and whether cells wait for a
// CGA's retrace). Nothing on the screen changes.
void StartScreen();
// Hands the display back. The screen is left as the program last drew it
// (on Linux the terminal shows again what it showed before the start).
void StopScreen();
// Makes the display show what was drawn so far (on Linux the picture goes
// to the terminal in one write; on DOS drawing is showing already). Drawing
// is shown before every wait for a key and every pause anyway; the main
// loop calls this when a whole picture is drawn, so that it shows at once.
void ShowScreen();

void GetScreenSize(uint16_t& rows, uint16_t& columns);
// After the notice of a new screen size (Key::ScreenSizeChanged), once what
// has to be read back from the screen is read: the screen takes the new
// size, which GetScreenSize() then gives. Cells outside the new size are
// lost. Nothing changes where the screen keeps its size (DOS).
void AdoptNewScreenSize();
bool IsColourDisplay();
DisplayClass GetDisplayClass();

// Every cell blank in attribute 0x07, cursor at row 0, column 0.
void ClearScreen();
void HideCursor();
void ShowCursor();
CursorShape GetCursorShape();
void SetCursorShape(uint8_t start, uint8_t end);
void SetCursorPos(uint8_t row, uint8_t column);

// Writes `length` bytes into consecutive cells from (row, column), running
// on into the next row; cells outside the image are dropped.
void PrintAt(const char* text, uint16_t length, uint16_t row, uint16_t column, TextAttr attr);
// The same for a row of UTF-8 text (platform/text.h; only where the target
// shows UTF-8).
void PrintTextAt(const platform::TextCell* cells, uint16_t length, uint16_t row, uint16_t column, TextAttr attr);
// Blanks the rectangle from (top, left) to (bottom, right), both included.
void FillWindow(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, TextAttr attr);

ScreenCell ReadCell(uint16_t row, uint16_t column);
// The character the cell shows, as Unicode (platform::readVideoCharacter;
// only where the screen shows UTF-8): U+0020 outside the screen.
uint32_t ReadCellCharacter(uint16_t row, uint16_t column);
void WriteCell(uint16_t row, uint16_t column, ScreenCell cell);
void WriteCellChar(uint16_t row, uint16_t column, uint8_t character);
void WriteCellAttr(uint16_t row, uint16_t column, TextAttr attr);
// Copies `count` cells of `row` as if through a temporary copy.
void MoveCells(uint16_t row, uint16_t fromColumn, uint16_t toColumn, uint16_t count);
void FillCells(uint16_t row, uint16_t column, uint16_t count, ScreenCell cell);

}  // namespace viewer
