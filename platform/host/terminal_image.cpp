// The screen image and its refresh. See terminal_image.h.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal_image.h"

#include <ncursesw/curses.h>
#include <string.h>
#include <wchar.h>

#include "platform/host/cell_rendering.h"
#include "platform/host/terminal_session.h"

namespace host {
namespace {

constexpr uint16_t kMinimumRows = 25;
constexpr uint16_t kMinimumColumns = 80;
constexpr uint16_t kMaximumRows = 255;
constexpr uint16_t kMaximumColumns = 255;
constexpr uint32_t kMaximumCells = kMaximumRows * kMaximumColumns;
constexpr ScreenCell kBlankCell{0x20, 0x07};
constexpr ImageCursor kModeThreeCursor{6, 7, 0, 0};

struct Image {
  bool sized;              // the size is taken at the first start
  uint16_t rows, columns;  // of the image
  ScreenCell cells[kMaximumCells];
  ScreenCell shown[kMaximumCells];  // what the terminal shows
  bool rowChanged[kMaximumRows];
  bool anyChanged;
  bool redrawAll;          // the next refresh sends every visible cell
  bool sizeChangePending;  // the terminal's size calls for other dimensions; not told yet

  ImageCursor cursor;
  ImageCursor shownCursor;  // where and how the terminal shows it
  int cursorVisibility;     // as last given to curs_set()
};
Image image;  // zero-initialised

uint16_t clampSize(int size, uint16_t minimum, uint16_t maximum) {
  if (size < minimum) return minimum;
  if (size > maximum) return maximum;
  return static_cast<uint16_t>(size);
}

// The size the image takes from the terminal.
struct ImageSize {
  uint16_t rows, columns;
};
ImageSize sizeForTerminal() {
  const TerminalSize size = terminalSize();
  return ImageSize{clampSize(size.rows, kMinimumRows, kMaximumRows),
                   clampSize(size.columns, kMinimumColumns, kMaximumColumns)};
}

void drawCell(int row, int column, ScreenCell cell) {
  const PcGlyph glyph = pcGlyph(cell.character);
  const TerminalColours colours = terminalColours(cell.attr);
  attr_t attributes = colours.blink ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (terminalTraits().colours) {
    case ColourMode::Sixteen:
      pair = static_cast<short>(colours.background * 16 + colours.foreground + (colours.bright ? 8 : 0));
      break;
    case ColourMode::Eight:
      pair = static_cast<short>(colours.background * 8 + colours.foreground);
      if (colours.bright) attributes |= A_BOLD;
      break;
    case ColourMode::None:
      // Light backgrounds as reverse video, bright foregrounds as bold.
      if (colours.background != 0) attributes |= A_REVERSE;
      if (colours.bright) attributes |= A_BOLD;
      break;
  }
  const wchar_t text[2] = {static_cast<wchar_t>(terminalTraits().utf8 ? glyph.unicode : glyph.ascii), L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &shown);  // the last cell reports an error but is drawn
}

// ncurses' cursor visibility: 0 hidden, 1 normal, 2 very visible. Some
// terminals' "very visible" sequence does not show a hidden cursor by
// itself, so a hidden cursor becomes normal first.
void setCursorVisibility(int visibility) {
  if (visibility == 2 && image.cursorVisibility == 0) curs_set(1);
  curs_set(visibility);
  image.cursorVisibility = visibility;
}

// Hidden, or a block or underline cursor at the cursor position.
void showCursor(const TerminalSize& visible) {
  const ImageCursor& cursor = image.cursor;
  const bool hidden = (cursor.startLine & 0x20) != 0 || cursor.row >= visible.rows || cursor.column >= visible.columns;
  if (hidden) {
    setCursorVisibility(0);
    return;
  }
  const bool tall = static_cast<int8_t>(cursor.endLine - cursor.startLine) >= 4;
  wmove(stdscr, cursor.row, cursor.column);
  if (!terminalTraits().setsCursorStyle) {
    setCursorVisibility(tall ? 2 : 1);
    return;
  }
  setCursorVisibility(1);
  setCursorStyle(tall ? 1 : 3);  // blinking block, blinking underline
}

}  // namespace

void openImage() {
  if (image.sized) {
    image.redrawAll = true;
    return;
  }
  const ImageSize size = sizeForTerminal();
  image.rows = size.rows;
  image.columns = size.columns;
  for (ScreenCell& cell : image.cells) cell = kBlankCell;
  image.cursor = kModeThreeCursor;
  image.cursorVisibility = 1;
  image.redrawAll = true;
  image.sized = true;
}

uint16_t imageRows() { return image.rows; }
uint16_t imageColumns() { return image.columns; }
uint32_t imageCellCount() { return static_cast<uint32_t>(image.rows) * image.columns; }

ScreenCell imageCell(uint32_t index) { return index < imageCellCount() ? image.cells[index] : kBlankCell; }

void setImageCell(uint32_t index, ScreenCell cell) {
  if (index >= imageCellCount()) return;
  ScreenCell& target = image.cells[index];
  if (target.character == cell.character && target.attr == cell.attr) return;
  target = cell;
  image.rowChanged[index / image.columns] = true;
  image.anyChanged = true;
}

ImageCursor& imageCursor() { return image.cursor; }

void refreshTerminal() {
  if (followResize()) {
    image.redrawAll = true;
    const ImageSize size = sizeForTerminal();
    image.sizeChangePending = size.rows != image.rows || size.columns != image.columns;
  }
  const bool cursorMoved = memcmp(&image.shownCursor, &image.cursor, sizeof image.cursor) != 0;
  if (!image.anyChanged && !image.redrawAll && !cursorMoved) return;
  const TerminalSize visible = terminalSize();
  const int rows = image.rows < visible.rows ? image.rows : visible.rows;
  const int columns = image.columns < visible.columns ? image.columns : visible.columns;
  for (int row = 0; row < rows; ++row) {
    if (!image.redrawAll && !image.rowChanged[row]) continue;
    for (int column = 0; column < columns; ++column) {
      const uint32_t index = static_cast<uint32_t>(row) * image.columns + column;
      const ScreenCell cell = image.cells[index];
      ScreenCell& shown = image.shown[index];
      if (!image.redrawAll && shown.character == cell.character && shown.attr == cell.attr) continue;
      drawCell(row, column, cell);
      shown = cell;
    }
  }
  for (bool& changed : image.rowChanged) changed = false;
  image.anyChanged = false;
  image.redrawAll = false;
  showCursor(visible);
  image.shownCursor = image.cursor;
  wnoutrefresh(stdscr);
  doupdate();
}

bool imageSizeChangePending() { return image.sizeChangePending; }

void clearImageSizeChange() { image.sizeChangePending = false; }

void adoptTerminalSize() {
  const ImageSize size = sizeForTerminal();
  image.redrawAll = true;
  if (size.rows == image.rows && size.columns == image.columns) return;
  static ScreenCell previous[kMaximumCells];
  memcpy(previous, image.cells, sizeof previous);
  for (uint32_t row = 0; row < size.rows; ++row)
    for (uint32_t column = 0; column < size.columns; ++column)
      image.cells[row * size.columns + column] =
          row < image.rows && column < image.columns ? previous[row * image.columns + column] : kBlankCell;
  image.rows = size.rows;
  image.columns = size.columns;
}

}  // namespace host
