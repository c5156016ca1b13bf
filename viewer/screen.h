// Text screen and keyboard services of the viewer.
//
// Everything the viewer draws goes into the cells of a ScreenImage (rows x
// columns ScreenCells, row-major, row 0 at the top), and every key comes from
// the PC keyboard service. Drawing operations take 1-based rows and columns;
// cell access and cursor positioning take 0-based ones. No operation
// interprets a character code, and none fails.
#pragma once

#include <cstdint>

#include "common/types.h"

enum class DisplayClass : uint8_t {
  Monochrome = 1,
  Hercules = 2,
  Cga = 3,
  EgaMonochrome = 4,
  EgaColour = 5,
  VgaMonochrome = 6,
  VgaColour = 7,
  McgaMonochrome = 8,
  McgaColour = 9,
  EgaSwitchedColour = 10,
  VgaMonochromeOnColourPort = 11,
};

// Start and end scan line of the cursor bar; bit 5 of `start` hides it.
struct CursorShape {
  uint8_t start;
  uint8_t end;
};

// Takes one waiting key press without waiting; 0 when none waits.
KeyCode ReadKey();
// Waits for a key press and takes it.
Keystroke WaitKeystroke();

void GetScreenSize(uint16_t& rows, uint16_t& columns);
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
// Blanks the rectangle from (top, left) to (bottom, right), both included.
void FillWindow(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, TextAttr attr);

ScreenCell ReadCell(uint16_t row, uint16_t column);
void WriteCell(uint16_t row, uint16_t column, ScreenCell cell);
void WriteCellChar(uint16_t row, uint16_t column, uint8_t character);
void WriteCellAttr(uint16_t row, uint16_t column, TextAttr attr);
// Copies `count` cells of `row` as if through a temporary copy.
void MoveCells(uint16_t row, uint16_t fromColumn, uint16_t toColumn, uint16_t count);
void FillCells(uint16_t row, uint16_t column, uint16_t count, ScreenCell cell);
