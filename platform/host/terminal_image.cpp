// The screen image and its refresh. See terminal_image.h.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal_image.h"

#include <ncursesw/curses.h>
#include <string.h>
#include <wchar.h>

#include "platform/host/cell_rendering.h"
#include "platform/host/image_size.h"
#include "platform/host/terminal_session.h"

namespace host {
namespace {

// The smallest screen the viewer lays out: a title, one row of text and
// the bottom bar, 40 columns wide (the bottom bar's status starts in
// column 40). A smaller terminal shows kTooSmall instead.
constexpr uint16_t kMinimumRows = 3;
constexpr uint16_t kMinimumColumns = 40;
constexpr char kTooSmall[] = "Terminal too small: tolo needs 40 x 3";
constexpr uint16_t kMaximumRows = 255;
constexpr uint16_t kMaximumColumns = 255;
constexpr uint32_t kMaximumCells = kMaximumRows * kMaximumColumns;
constexpr ScreenCell kBlankCell{0x20, 0x07};
constexpr ImageCursor kModeThreeCursor{6, 7, 0, 0};

struct Image {
  bool sized;              // the size is taken at the first start
  uint16_t rows, columns;  // of the image
  ScreenCell cells[kMaximumCells];
  CellText text[kMaximumCells];
  ScreenCell shown[kMaximumCells];  // what the terminal shows
  CellText shownText[kMaximumCells];
  bool rowChanged[kMaximumRows];
  bool anyChanged;
  bool redrawAll;          // the next refresh sends every visible cell
  bool sizeChangePending;  // the terminal's size calls for other dimensions; not told yet
  bool tooSmallShown;      // the terminal shows kTooSmall instead of the image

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
ImageSize sizeForTerminal() {
  const TerminalSize size = terminalSize();
  return ImageSize{clampSize(size.rows, kMinimumRows, kMaximumRows),
                   clampSize(size.columns, kMinimumColumns, kMaximumColumns)};
}

bool sameText(const CellText& a, const CellText& b) { return memcmp(&a, &b, sizeof a) == 0; }

bool isRightHalf(uint32_t index) { return image.text[index].unicode == platform::kRightHalf; }

// A Unicode character whose right half follows: a wide character.
bool startsWide(uint32_t index, uint16_t column) {
  const uint32_t unicode = image.text[index].unicode;
  return unicode != 0 && unicode != platform::kRightHalf && column + 1 < image.columns && isRightHalf(index + 1);
}

// True when the row holds a wide character, or the terminal shows one
// there: ncurses blanks a wide character's other half when one half is
// overwritten, so such a row is sent whole.
bool rowHoldsWide(uint32_t first) {
  for (uint32_t index = first; index < first + image.columns; ++index)
    if (isRightHalf(index) || image.shownText[index].unicode == platform::kRightHalf) return true;
  return false;
}

// The colour pair and attributes of a cell in its PC attribute alone.
void pcLook(platform::TextAttr attr, attr_t& attributes, int& pair) {
  const TerminalColours colours = terminalColours(attr);
  attributes = colours.blink ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (terminalTraits().colours) {
    case ColourMode::Sixteen:
      pair = colours.background * 16 + colours.foreground + (colours.bright ? 8 : 0);
      break;
    case ColourMode::Eight:
      pair = colours.background * 8 + colours.foreground;
      if (colours.bright) attributes |= A_BOLD;
      break;
    case ColourMode::None:
      // Light backgrounds as reverse video, bright foregrounds as bold.
      if (colours.background != 0) attributes |= A_REVERSE;
      if (colours.bright) attributes |= A_BOLD;
      break;
  }
}

// The look of a cell whose text's formatting asks for a style: its colours
// over those of the attribute, the style's attributes besides the
// attribute's blink. A pair of colours the PC scheme has no pair for is
// allocated (and reused) through ncurses.
void styledLook(platform::TextAttr attr, const platform::CellStyle& style, attr_t& attributes, int& pair) {
  pcLook(attr, attributes, pair);
  const uint32_t flags = style.flags;
  if (flags & platform::kStyleBold) attributes |= A_BOLD;
  if (flags & platform::kStyleDim) attributes |= A_DIM;
  if (flags & platform::kStyleItalic) attributes |= A_ITALIC;
  if (flags & platform::kStyleUnderline) attributes |= A_UNDERLINE;
  if (flags & platform::kStyleBlink) attributes |= A_BLINK;
  if (flags & platform::kStyleReverse) attributes |= A_REVERSE;
  const ColourMode mode = terminalTraits().colours;
  if (mode == ColourMode::None || (style.foreground == 0 && style.background == 0)) return;
  const TerminalColours colours = terminalColours(attr);
  const int palette = mode == ColourMode::Sixteen ? COLORS : 8;
  int foreground = terminalColourOf(style.foreground, palette);
  int background = terminalColourOf(style.background, palette);
  if (foreground < 0) foreground = colours.foreground + (mode == ColourMode::Sixteen && colours.bright ? 8 : 0);
  if (background < 0) background = colours.background;
  if (mode == ColourMode::Eight) {
    pair = background * 8 + foreground;
    return;
  }
  if (foreground < 16 && background < 8) {
    pair = background * 16 + foreground;
    return;
  }
  const int allocated = alloc_pair(foreground, background);
  if (allocated > 0) pair = allocated;
}

void drawCell(int row, int column, ScreenCell cell, const CellText& text) {
  const PcGlyph glyph = pcGlyph(cell.character);
  attr_t attributes;
  int pair;
  const platform::CellStyle& style = text.style;
  if (style.flags == 0 && style.foreground == 0 && style.background == 0) {
    pcLook(cell.attr, attributes, pair);
  } else {
    styledLook(cell.attr, style, attributes, pair);
  }
  const bool utf8 = terminalTraits().utf8;
  wchar_t chars[2 + platform::kMarksPerCell] = {};
  if (text.unicode != 0) {
    chars[0] = utf8 ? static_cast<wchar_t>(text.unicode) : L'?';
  } else {
    chars[0] = static_cast<wchar_t>(utf8 ? glyph.unicode : glyph.ascii);
  }
  int count = 1;
  if (utf8)
    for (const uint32_t mark : text.marks)
      if (mark != 0) chars[count++] = static_cast<wchar_t>(mark);
  cchar_t shown;
  setcchar(&shown, chars, attributes, static_cast<short>(pair < 0x8000 ? pair : 0), &pair);
  mvwadd_wch(stdscr, row, column, &shown);  // the last cell reports an error but is drawn
}

// Sends one cell. A right half goes with its wide character; a wide
// character that does not fit, and a right half on its own, show as blanks.
void sendCell(int row, int column, int visibleColumns, uint32_t index) {
  const ScreenCell cell = image.cells[index];
  const CellText& text = image.text[index];
  const ScreenCell blank{0, cell.attr};
  if (text.unicode == platform::kRightHalf) {
    if (column == 0 || !startsWide(index - 1, static_cast<uint16_t>(column - 1)))
      drawCell(row, column, blank, CellText{});
  } else if (startsWide(index, static_cast<uint16_t>(column)) && column + 1 >= visibleColumns) {
    drawCell(row, column, blank, CellText{});
  } else {
    drawCell(row, column, cell, text);
  }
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

// A terminal smaller than the smallest screen: kTooSmall on its first row,
// as much of it as fits, the rest blank, and no cursor. True when it is.
// What changes in the image meanwhile is sent once the terminal is large
// enough again (then every cell is).
bool showTooSmall(const TerminalSize& visible, bool& sent) {
  if (visible.rows >= kMinimumRows && visible.columns >= kMinimumColumns) return false;
  sent = !image.tooSmallShown || image.redrawAll;
  if (sent) {
    werase(stdscr);
    attrset(A_NORMAL);
    mvaddnstr(0, 0, kTooSmall, visible.columns);
    setCursorVisibility(0);
    image.tooSmallShown = true;
    wnoutrefresh(stdscr);
    doupdate();
  }
  for (bool& changed : image.rowChanged) changed = false;
  image.anyChanged = false;
  image.redrawAll = false;
  return true;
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
  // Only the cells of this size are ever used; the arrays' other pages
  // (room for 255 x 255) are left untouched, so they take no memory.
  // The text starts zero-initialised.
  for (uint32_t index = 0; index < imageCellCount(); ++index) image.cells[index] = kBlankCell;
  image.cursor = kModeThreeCursor;
  image.cursorVisibility = 1;
  image.redrawAll = true;
  image.sized = true;
}

uint16_t imageRows() { return image.rows; }
uint16_t imageColumns() { return image.columns; }
uint32_t imageCellCount() { return static_cast<uint32_t>(image.rows) * image.columns; }

ScreenCell imageCell(uint32_t index) { return index < imageCellCount() ? image.cells[index] : kBlankCell; }

void setImageCell(uint32_t index, ScreenCell cell) { setImageText(index, cell, CellText{}); }

void setImageText(uint32_t index, ScreenCell cell, const CellText& text) {
  if (index >= imageCellCount()) return;
  ScreenCell& target = image.cells[index];
  if (target.character == cell.character && target.attr == cell.attr && sameText(image.text[index], text)) return;
  target = cell;
  image.text[index] = text;
  image.rowChanged[index / image.columns] = true;
  image.anyChanged = true;
}

CellText imageText(uint32_t index) { return index < imageCellCount() ? image.text[index] : CellText{}; }

ImageCursor& imageCursor() { return image.cursor; }

bool refreshTerminal() {
  if (followResize()) {
    image.redrawAll = true;
    const ImageSize size = sizeForTerminal();
    image.sizeChangePending = size.rows != image.rows || size.columns != image.columns;
  }
  const bool cursorMoved = memcmp(&image.shownCursor, &image.cursor, sizeof image.cursor) != 0;
  if (!image.anyChanged && !image.redrawAll && !cursorMoved) return false;
  const TerminalSize visible = terminalSize();
  bool sentMessage = false;
  if (showTooSmall(visible, sentMessage)) return sentMessage;
  if (image.tooSmallShown) {
    // Large enough again: the whole image, where the message was.
    image.tooSmallShown = false;
    image.redrawAll = true;
    image.cursorVisibility = -1;
  }
  bool sent = image.redrawAll || cursorMoved;
  const int rows = image.rows < visible.rows ? image.rows : visible.rows;
  const int columns = image.columns < visible.columns ? image.columns : visible.columns;
  for (int row = 0; row < rows; ++row) {
    if (!image.redrawAll && !image.rowChanged[row]) continue;
    const uint32_t first = static_cast<uint32_t>(row) * image.columns;
    const bool wholeRow = image.redrawAll || rowHoldsWide(first);
    for (int column = 0; column < columns; ++column) {
      const uint32_t index = first + column;
      const ScreenCell cell = image.cells[index];
      ScreenCell& shown = image.shown[index];
      if (!wholeRow && shown.character == cell.character && shown.attr == cell.attr &&
          sameText(image.shownText[index], image.text[index]))
        continue;
      sendCell(row, column, columns, index);
      shown = cell;
      image.shownText[index] = image.text[index];
      sent = true;
    }
  }
  for (bool& changed : image.rowChanged) changed = false;
  image.anyChanged = false;
  image.redrawAll = false;
  showCursor(visible);
  image.shownCursor = image.cursor;
  wnoutrefresh(stdscr);
  doupdate();
  return sent;
}

bool imageSizeChangePending() { return image.sizeChangePending; }

void clearImageSizeChange() { image.sizeChangePending = false; }

void adoptTerminalSize() {
  const ImageSize size = sizeForTerminal();
  image.redrawAll = true;
  if (size.rows == image.rows && size.columns == image.columns) return;
  const ImageSize previous{image.rows, image.columns};
  moveToNewSize(image.cells, previous, size, kBlankCell);
  moveToNewSize(image.text, previous, size, CellText{});
  image.rows = size.rows;
  image.columns = size.columns;
}

}  // namespace host
