// Drawing the browse window. See browse_window.h.
#include "viewer/browse_window.h"

#include "viewer/screen.h"

namespace viewer {

namespace {

constexpr int16_t kTab = 9;
constexpr int16_t kLineFeed = 10;
constexpr int16_t kCarriageReturn = 13;

// The drawing of a window: the window, the row being composed and where
// the next byte goes in it.
class RowRenderer {
 public:
  // Draws every row of `window` from read position p; true when the data
  // ran out.
  bool draw(BrowseBuffer& buffer, uint16_t p, const BrowseWindow& window, int16_t colOffset);

 private:
  void blankFrom(uint16_t column);
  void startRow();
  void restartLine();
  void advanceTabColumn();
  void putTab();
  void emitRow();
  void blankRemainingRows();

  BrowseWindow window_;
  uint16_t colOffset_;
  // One byte per cell, 0 for a blank cell. Blank between drawings: every
  // row a drawing composes is written, and writing a row blanks it.
  uint8_t cells_[kRowCells];
  uint16_t rowsWritten_;  // rows written so far in this drawing
  uint16_t column_;       // next cell to fill
  uint16_t room_;         // cells left in the row
  uint16_t skip_;         // columns of the line still to hide at the left
  uint8_t tabColumn_;     // the column of the line within its tab interval
};

// One drawing at a time.
RowRenderer renderer;

void RowRenderer::blankFrom(uint16_t column) {
  for (uint16_t i = column; i < window_.width; ++i) cells_[i] = 0;
}

void RowRenderer::startRow() {
  column_ = 0;
  room_ = window_.width;
  restartLine();
}

// The column offset hides the first columns of every line (and restarts on
// every row a line feed or carriage return begins).
void RowRenderer::restartLine() {
  skip_ = colOffset_;
  tabColumn_ = 0;
}

void RowRenderer::advanceTabColumn() {
  ++tabColumn_;
  if (tabColumn_ == window_.tabWidth) tabColumn_ = 0;
}

// A tab fills the cells up to the next stop (hidden columns first), at
// most to the edge of the row.
void RowRenderer::putTab() {
  uint16_t n = static_cast<uint16_t>(window_.tabWidth - tabColumn_);
  if (n > room_) n = room_;
  if (skip_ >= n) {
    skip_ = static_cast<uint16_t>(skip_ - n);
    n = 0;
  } else {
    n = static_cast<uint16_t>(n - skip_);
    skip_ = 0;
  }
  for (uint16_t i = 0; i < n; ++i) cells_[column_ + i] = 0;
  column_ = static_cast<uint16_t>(column_ + n);
  room_ = static_cast<uint16_t>(room_ - n);
  tabColumn_ = 0;
}

// Writes the composed row to the next window row, then clears it.
void RowRenderer::emitRow() {
  PrintAt(reinterpret_cast<const char*>(cells_), window_.width, static_cast<uint16_t>(window_.topRow + rowsWritten_),
          window_.leftCol, static_cast<TextAttr>(window_.textAttr));
  ++rowsWritten_;
  blankFrom(0);
}

// Writes the rows not yet written as blank rows.
void RowRenderer::blankRemainingRows() {
  while (rowsWritten_ < window_.height) emitRow();
}

bool RowRenderer::draw(BrowseBuffer& buffer, uint16_t p, const BrowseWindow& window, int16_t colOffset) {
  window_ = window;
  colOffset_ = static_cast<uint16_t>(colOffset);
  rowsWritten_ = 0;
  startRow();
  while (rowsWritten_ < window_.height) {
    const int16_t byte = buffer.NextByte(p);
    if (byte == kEndOfData) {
      blankFrom(column_);
      blankRemainingRows();
      return true;
    }
    if (byte == kTab && window_.tabWidth != 0) {
      putTab();
    } else if (byte == kLineFeed) {
      // Down a row, in the same column.
      emitRow();
      restartLine();
      continue;
    } else if (skip_ != 0) {
      --skip_;
      advanceTabColumn();
      continue;
    } else if (byte == kCarriageReturn) {
      // Back to the first column; what follows overwrites the row.
      blankFrom(column_);
      startRow();
      continue;
    } else {
      cells_[column_++] = static_cast<uint8_t>(byte);
      --room_;
      advanceTabColumn();
    }
    if (room_ == 0) {
      // The row is full: the rest of the line is not shown.
      emitRow();
      if (!buffer.skipPastLineFeed(p)) {
        blankRemainingRows();
        return true;
      }
      startRow();
    }
  }
  return false;
}

}  // namespace

bool DrawWindow(BrowseBuffer& buffer, uint16_t& top, const BrowseWindow& window, int16_t colOffset) {
  const FileOffset topOffset = buffer.offsetOf(top);
  const bool reachedEnd = renderer.draw(buffer, top, window, colOffset);
  // Find the top line again: the reading may have slid the buffer.
  top = buffer.positionOf(topOffset);
  return reachedEnd;
}

}  // namespace viewer
