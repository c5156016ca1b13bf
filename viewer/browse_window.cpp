// Drawing the browse window. See browse_window.h.
#include "viewer/browse_window.h"

#include "viewer/browse_buffer.h"
#include "viewer/screen.h"

// The screen and keyboard services of the viewer.
using namespace viewer;

namespace {

constexpr int16_t kTab = 9;
constexpr int16_t kLineFeed = 10;
constexpr int16_t kCarriageReturn = 13;

// The row being composed: one byte per cell, 0 for a blank cell.
uint8_t rowBuffer[kRowCells];
// Rows written so far in this drawing.
uint16_t rowsWritten;

// Where the next byte goes while a row is composed.
struct RowCursor {
  uint16_t column;  // next cell of rowBuffer to fill
  uint16_t room;    // cells left in the row
  uint16_t skip;    // columns of the line still to hide at the left
};

void BlankFrom(uint16_t column) {
  for (uint16_t i = column; i < engine.width; ++i) rowBuffer[i] = 0;
}

// tabColumn counts the columns of the line within the current tab interval.
void AdvanceTabColumn() {
  BrowseParams& r = engine.record;
  ++r.tabColumn;
  if (r.tabColumn == r.tabWidth) r.tabColumn = 0;
}

// The column offset hides the first columns of every line (and restarts on
// every row a line feed or carriage return begins).
void RestartLine(RowCursor& cursor) {
  cursor.skip = static_cast<uint16_t>(engine.record.colOffset);
  engine.record.tabColumn = 0;
}

void StartRow(RowCursor& cursor) {
  cursor.column = 0;
  cursor.room = engine.width;
  RestartLine(cursor);
}

// A tab fills the cells up to the next stop (hidden columns first), at
// most to the edge of the row.
void PutTab(RowCursor& cursor) {
  BrowseParams& r = engine.record;
  uint16_t n = static_cast<uint16_t>(r.tabWidth - r.tabColumn);
  if (n > cursor.room) n = cursor.room;
  if (cursor.skip >= n) {
    cursor.skip = static_cast<uint16_t>(cursor.skip - n);
    n = 0;
  } else {
    n = static_cast<uint16_t>(n - cursor.skip);
    cursor.skip = 0;
  }
  for (uint16_t i = 0; i < n; ++i) rowBuffer[cursor.column + i] = 0;
  cursor.column = static_cast<uint16_t>(cursor.column + n);
  cursor.room = static_cast<uint16_t>(cursor.room - n);
  r.tabColumn = 0;
}

// Writes the rows not yet written as blank rows.
void BlankRemainingRows() {
  while (rowsWritten < engine.height) EmitRow();
}

}  // namespace

void ClearRowBuffer() {
  for (uint8_t& cell : rowBuffer) cell = 0;
}

void EmitRow() {
  const BrowseParams& r = engine.record;
  PrintAt(reinterpret_cast<const char*>(rowBuffer), engine.width, static_cast<uint16_t>(r.topRow + rowsWritten),
          r.leftCol, static_cast<TextAttr>(r.textAttr));
  ++rowsWritten;
  BlankFrom(0);
}

void DrawWindow() {
  BrowseParams& r = engine.record;
  const uint32_t topOffset = OffsetOf(r.topPos);
  uint16_t p = r.topPos;
  rowsWritten = 0;
  RowCursor cursor;
  StartRow(cursor);
  while (rowsWritten < engine.height) {
    const int16_t byte = NextByte(p);
    if (byte == kEndOfData) {
      SetEndMark();
      BlankFrom(cursor.column);
      BlankRemainingRows();
      break;
    }
    if (byte == kTab && r.tabWidth != 0) {
      PutTab(cursor);
    } else if (byte == kLineFeed) {
      // Down a row, in the same column.
      EmitRow();
      RestartLine(cursor);
      continue;
    } else if (cursor.skip != 0) {
      --cursor.skip;
      AdvanceTabColumn();
      continue;
    } else if (byte == kCarriageReturn) {
      // Back to the first column; what follows overwrites the row.
      BlankFrom(cursor.column);
      StartRow(cursor);
      continue;
    } else {
      rowBuffer[cursor.column++] = static_cast<uint8_t>(byte);
      --cursor.room;
      AdvanceTabColumn();
    }
    if (cursor.room == 0) {
      // The row is full: the rest of the line is not shown.
      EmitRow();
      if (!SkipPastLineFeed(p)) {
        SetEndMark();
        BlankRemainingRows();
        break;
      }
      StartRow(cursor);
    }
  }
  // Find the top line again: the reading may have slid the buffer.
  r.topPos = PositionOf(topOffset);
}
