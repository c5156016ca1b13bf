// The screen image and its refresh. See terminal_image.h.
#include "platform/host/terminal_image.h"

#include <ncursesw/curses.h>
#include <string.h>
#include <wchar.h>

#include "common/utf8.h"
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
  bool rowComesIn[kMaximumRows];  // moved in on the terminal as a blank line: sent whole
  // Whether a row's text (of the image, of what the terminal shows) may
  // hold anything but zero: false only where every cell's text is zero,
  // so that rows of plain text are compared and moved without it.
  bool rowHasText[kMaximumRows];
  bool shownRowHasText[kMaximumRows];
  bool anyChanged;
  bool redrawAll;          // the next refresh sends every visible cell
  bool sizeChangePending;  // the terminal's size calls for other dimensions; not told yet
  bool tooSmallShown;      // the terminal shows kTooSmall instead of the image
  bool everSent;           // a refresh has sent something

  ImageCursor cursor;
  ImageCursor shownCursor;  // where and how the terminal shows it
  int cursorVisibility;     // as last sent: 0 hidden, 1 normal, 2 very visible; -1 not known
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

// Cells and their text are compared as bytes, a row at a time.
static_assert(sizeof(ScreenCell) == 2 && sizeof(CellText) == 24, "the cells hold no padding");

bool sameText(const CellText& a, const CellText& b) { return memcmp(&a, &b, sizeof a) == 0; }

bool isZeroText(const CellText& text) { return sameText(text, CellText{}); }

uint16_t rowOf(uint32_t index) { return static_cast<uint16_t>(index / image.columns); }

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
  const uint16_t row = rowOf(first);
  if (!image.rowHasText[row] && !image.shownRowHasText[row]) return false;
  for (uint32_t index = first; index < first + image.columns; ++index)
    if (isRightHalf(index) || image.shownText[index].unicode == platform::kRightHalf) return true;
  return false;
}

// ---- The bytes of one refresh -------------------------------------------------
// A refresh is composed here and goes to the terminal in one write (more
// only when a whole large screen does not fit), so that the terminal takes
// the picture at once; the image's comparison with what the terminal shows
// is the only one made.

struct Output {
  char bytes[64 * 1024];
  size_t length;
  // What the terminal was last told, so that only changes are sent.
  bool lookKnown;
  platform::TextAttr attr;
  platform::CellStyle style;
  bool placeKnown;  // the terminal's cursor stands at row, column
  int row, column;
};
Output output;  // zero-initialised

void flushOutput() {
  writeToTerminal(output.bytes, output.length);
  output.length = 0;
}

void append(const char* text, size_t length) {
  if (output.length + length > sizeof output.bytes) flushOutput();
  memcpy(output.bytes + output.length, text, length);
  output.length += length;
}

void append(const char* text) {
  if (text != nullptr) append(text, strlen(text));
}

// A parameterized capability formatted with its arguments (tiparm), as
// `length` bytes. Formatting takes terminfo a few microseconds, and a
// refresh formats a dozen strings, most of them with the arguments of the
// refresh before (the rows' starts, the status line's places, the
// colours): the recent texts are kept, each in the slot its capability and
// arguments choose. A capability that keeps values between its uses (the
// static variables %P and %g of A to Z) is formatted every time.
struct FormattedText {
  const char* capability;
  int first, second;
  uint8_t length;
  char text[43];
};
FormattedText formattedTexts[128];  // slot numbers of 7 bits

bool keepsStaticValues(const char* capability) {
  for (const char* p = capability; p[0] != '\0' && p[1] != '\0'; ++p)
    if (p[0] == '%' && (p[1] == 'P' || p[1] == 'g') && p[2] >= 'A' && p[2] <= 'Z') return true;
  return false;
}

void appendFormatted(const char* capability, int first, int second = 0) {
  if (capability == nullptr) return;
  // The capability and both arguments mixed into the slot's number.
  const uint64_t key = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(capability)) ^
                        static_cast<uint64_t>(static_cast<uint32_t>(first)) << 20 ^
                        static_cast<uint64_t>(static_cast<uint32_t>(second)) << 40) *
                       0x9E3779B97F4A7C15ull;
  FormattedText& slot = formattedTexts[key >> 57];
  if (slot.capability == capability && slot.first == first && slot.second == second) {
    append(slot.text, slot.length);
    return;
  }
  const char* text = tiparm(capability, first, second);
  if (text == nullptr) return;
  const size_t length = strlen(text);
  append(text, length);
  if (length > sizeof slot.text || keepsStaticValues(capability)) return;
  slot.capability = capability;
  slot.first = first;
  slot.second = second;
  slot.length = static_cast<uint8_t>(length);
  memcpy(slot.text, text, length);
}

// A capability of the terminal's description, or nullptr.
const char* capability(const char* name) {
  const char* text = tigetstr(name);
  return hasCapability(text) ? text : nullptr;
}

// The terminal's description, looked up once.
struct Capabilities {
  bool found;
  const char* moveTo;  // cup
  const char* normal;  // sgr0
  const char* bold;
  const char* dim;
  const char* italic;
  const char* underline;
  const char* blink;
  const char* reverse;
  const char* foreground;    // setaf
  const char* background;    // setab
  const char* hide;          // civis
  const char* show;          // cnorm
  const char* veryVisible;   // cvvis
  const char* scrollRegion;  // csr
  const char* deleteLines;   // dl (parm_delete_line), dl1 one line
  const char* deleteLine;
  const char* insertLines;  // il (parm_insert_line), il1 one line
  const char* insertLine;
  bool lastCellScrolls;  // auto margins without the "newline glitch": the bottom right cell would scroll
};
Capabilities terminal;

const Capabilities& capabilities() {
  if (terminal.found) return terminal;
  terminal.moveTo = capability("cup");
  terminal.normal = capability("sgr0");
  terminal.bold = capability("bold");
  terminal.dim = capability("dim");
  terminal.italic = capability("sitm");
  terminal.underline = capability("smul");
  terminal.blink = capability("blink");
  terminal.reverse = capability("rev");
  terminal.foreground = capability("setaf");
  terminal.background = capability("setab");
  terminal.hide = capability("civis");
  terminal.show = capability("cnorm");
  terminal.veryVisible = capability("cvvis");
  terminal.scrollRegion = capability("csr");
  terminal.deleteLines = capability("dl");
  terminal.deleteLine = capability("dl1");
  terminal.insertLines = capability("il");
  terminal.insertLine = capability("il1");
  terminal.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  terminal.found = true;
  return terminal;
}

void moveTo(int row, int column) {
  if (output.placeKnown && output.row == row && output.column == column) return;
  appendFormatted(capabilities().moveTo, row, column);
  output.placeKnown = true;
  output.row = row;
  output.column = column;
}

bool sameStyle(const platform::CellStyle& a, const platform::CellStyle& b) {
  return a.foreground == b.foreground && a.background == b.background && a.flags == b.flags;
}

// The look of a cell, from the normal state: the attribute's colours and
// modes (in 16 colours a bright foreground is its own colour, in 8 colours
// it is bold; without colours a light background shows as reverse video, a
// bright foreground as bold), then what the text's formatting asks for over
// it: the style's modes, and its colours over the attribute's (each as the
// nearest the terminal has).
void setLook(platform::TextAttr attr, const platform::CellStyle& style) {
  if (output.lookKnown && output.attr == attr && sameStyle(output.style, style)) return;
  const Capabilities& c = capabilities();
  const TerminalColours colours = terminalColours(attr);
  const ColourMode mode = terminalTraits().colours;
  append(c.normal);
  const uint32_t flags = style.flags;
  if (colours.blink || (flags & platform::kStyleBlink)) append(c.blink);
  if (flags & platform::kStyleBold) append(c.bold);
  if (flags & platform::kStyleDim) append(c.dim);
  if (flags & platform::kStyleItalic) append(c.italic);
  if (flags & platform::kStyleUnderline) append(c.underline);
  if (flags & platform::kStyleReverse) append(c.reverse);
  int foreground = colours.foreground + (mode == ColourMode::Sixteen && colours.bright ? 8 : 0);
  int background = colours.background;
  if (mode != ColourMode::None) {
    const int palette = mode == ColourMode::Sixteen ? terminalTraits().colourCount : 8;
    const int styledForeground = terminalColourOf(style.foreground, palette);
    const int styledBackground = terminalColourOf(style.background, palette);
    if (styledForeground >= 0) foreground = styledForeground;
    if (styledBackground >= 0) background = styledBackground;
  }
  switch (mode) {
    case ColourMode::Sixteen:
      appendFormatted(c.foreground, foreground);
      appendFormatted(c.background, background);
      break;
    case ColourMode::Eight:
      if (colours.bright) append(c.bold);
      appendFormatted(c.foreground, foreground);
      appendFormatted(c.background, background);
      break;
    case ColourMode::None:
      if (colours.background != 0) append(c.reverse);
      if (colours.bright) append(c.bold);
      break;
  }
  output.lookKnown = true;
  output.attr = attr;
  output.style = style;
}

void appendCharacter(uint32_t unicode) {
  uint8_t bytes[4];
  const uint8_t length = utf8Encode(unicode, bytes);
  append(reinterpret_cast<const char*>(bytes), length);
}

// A cell's character (its own character where it has one, else its PC
// code's sign; "?" and the ASCII stand-in where the terminal takes no
// UTF-8) and the marks over it.
void appendCellText(ScreenCell cell, const CellText& text, bool utf8) {
  if (text.unicode != 0) {
    if (utf8)
      appendCharacter(text.unicode);
    else
      append("?", 1);
  } else {
    const PcGlyph glyph = pcGlyph(cell.character);
    if (utf8)
      appendCharacter(glyph.unicode);
    else
      append(&glyph.ascii, 1);
  }
  if (utf8)
    for (const uint32_t mark : text.marks)
      if (mark != 0) appendCharacter(mark);
}

// Draws one cell at the row and column: its glyph (in UTF-8 where the
// terminal takes it, else the ASCII stand-in or "?") and the marks over it.
// `width` is how many columns it takes (2 for a wide character).
void drawCell(int row, int column, int width, int visibleColumns, ScreenCell cell, const CellText& text) {
  const Capabilities& c = capabilities();
  if (c.lastCellScrolls && row == terminalSize().rows - 1 && column + width >= visibleColumns) return;
  moveTo(row, column);
  setLook(cell.attr, text.style);
  appendCellText(cell, text, terminalTraits().utf8);
  output.column = column + width;
  // At the right edge the terminal's cursor waits to wrap: where it stands
  // then depends on the terminal.
  if (output.column >= visibleColumns) output.placeKnown = false;
}

// Sends one cell. A right half goes with its wide character; a wide
// character that does not fit, and a right half on its own, show as blanks.
void sendCell(int row, int column, int visibleColumns, uint32_t index) {
  const ScreenCell cell = image.cells[index];
  const CellText& text = image.text[index];
  const ScreenCell blank{0x20, cell.attr};
  if (text.unicode == platform::kRightHalf) {
    if (column == 0 || !startsWide(index - 1, static_cast<uint16_t>(column - 1)))
      drawCell(row, column, 1, visibleColumns, blank, CellText{});
  } else if (startsWide(index, static_cast<uint16_t>(column))) {
    if (column + 1 >= visibleColumns)
      drawCell(row, column, 1, visibleColumns, blank, CellText{});
    else
      drawCell(row, column, 2, visibleColumns, cell, text);
  } else {
    drawCell(row, column, 1, visibleColumns, cell, text);
  }
}

// The terminal's cursor visibility: 0 hidden, 1 normal, 2 very visible.
// Some terminals' "very visible" sequence does not show a hidden cursor by
// itself, so a hidden cursor becomes normal first.
void setCursorVisibility(int visibility) {
  if (visibility == image.cursorVisibility) return;
  const Capabilities& c = capabilities();
  if (visibility == 0) {
    append(c.hide);
  } else {
    if (image.cursorVisibility == 0 || visibility == 1) append(c.show);
    if (visibility == 2) append(c.veryVisible);
  }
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
  output.placeKnown = false;  // the cursor is placed anew at every refresh
  moveTo(cursor.row, cursor.column);
  if (!terminalTraits().setsCursorStyle) {
    setCursorVisibility(tall ? 2 : 1);
    return;
  }
  setCursorVisibility(1);
  append(cursorStyleText(tall ? 1 : 3));  // blinking block, blinking underline
}

// ---- Rows that moved ------------------------------------------------------------
// A step of the window by rows moves most of what the terminal shows up or
// down: the rows it already shows are moved there on the terminal (within
// a scroll region, lines deleted or inserted at its top), and only the rows
// that come in are sent, a few bytes instead of every cell of the window.

// A row's cells (not their text), `columns` of them from `first`, as one
// number: rows that differ give other numbers but for rare collisions,
// which sameRow() rules out.
uint64_t rowHash(const ScreenCell* cells, uint32_t first, int columns) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(cells + first);
  const size_t length = static_cast<size_t>(columns) * sizeof(ScreenCell);
  uint64_t hash = 14695981039346656037ull;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= length; at += sizeof(uint64_t)) {
    uint64_t word;
    memcpy(&word, bytes + at, sizeof word);
    hash = (hash ^ word) * 1099511628211ull;
    hash ^= hash >> 29;
  }
  for (; at < length; ++at) hash = (hash ^ bytes[at]) * 1099511628211ull;
  return hash;
}

// Whether image row `row` shows what the terminal shows in row `shownRow`.
bool sameRow(int row, int shownRow, int columns) {
  const uint32_t first = static_cast<uint32_t>(row) * image.columns;
  const uint32_t shownFirst = static_cast<uint32_t>(shownRow) * image.columns;
  const size_t count = static_cast<size_t>(columns);
  if (memcmp(&image.cells[first], &image.shown[shownFirst], count * sizeof(ScreenCell)) != 0) return false;
  if (!image.rowHasText[row] && !image.shownRowHasText[shownRow]) return true;
  return memcmp(&image.text[first], &image.shownText[shownFirst], count * sizeof(CellText)) == 0;
}

// The best move: rows `first` to `last` of the image show what the terminal
// shows `shift` rows further down (a negative shift: further up), and
// `gain` of them do not show it in place.
struct RowMove {
  int shift;
  int first, last;
  int gain;
};

RowMove bestMove(int rows, int columns) {
  static uint64_t imageHash[kMaximumRows];
  static uint64_t shownHash[kMaximumRows];
  static bool inPlace[kMaximumRows];
  for (int row = 0; row < rows; ++row) {
    const uint32_t first = static_cast<uint32_t>(row) * image.columns;
    imageHash[row] = rowHash(image.cells, first, columns);
    shownHash[row] = rowHash(image.shown, first, columns);
    inPlace[row] = sameRow(row, row, columns);
  }
  RowMove best{0, 0, 0, 0};
  for (int shift = 1 - rows; shift < rows; ++shift) {
    if (shift == 0) continue;
    const int from = shift < 0 ? -shift : 0;
    const int to = shift < 0 ? rows : rows - shift;
    int runStart = -1, gain = 0;
    for (int row = from; row <= to; ++row) {
      const bool moved = row < to && imageHash[row] == shownHash[row + shift] && sameRow(row, row + shift, columns);
      if (moved) {
        if (runStart < 0) runStart = row, gain = 0;
        if (!inPlace[row]) ++gain;
        continue;
      }
      if (runStart >= 0 && gain > best.gain) best = RowMove{shift, runStart, row - 1, gain};
      runStart = -1;
    }
  }
  return best;
}

// `count` lines deleted (or inserted) at the cursor: with the capability
// that takes a count, else one line at a time.
bool appendLineChange(const char* many, const char* one, int count) {
  if (many != nullptr) {
    appendFormatted(many, count);
    return true;
  }
  if (one == nullptr) return false;
  for (int line = 0; line < count; ++line) append(one);
  return true;
}

// Moves the rows the terminal shows where the image has them now, when
// that saves sending at least two rows; the rows that come in are sent
// whole by the refresh (after a deletion or insertion the terminal's blank
// lines may not have the image's colours).
void moveShownRows(int rows, int columns) {
  const Capabilities& c = capabilities();
  if (c.scrollRegion == nullptr) return;
  int changedRows = 0;
  for (int row = 0; row < rows; ++row) changedRows += image.rowChanged[row] ? 1 : 0;
  if (changedRows < 2) return;
  const RowMove move = bestMove(rows, columns);
  if (move.gain < 2) return;
  const bool up = move.shift > 0;
  const int distance = up ? move.shift : -move.shift;
  const int top = up ? move.first : move.first - distance;
  const int bottom = up ? move.last + distance : move.last;
  appendFormatted(c.scrollRegion, top, bottom);
  output.placeKnown = false;
  moveTo(top, 0);
  const bool moved = up ? appendLineChange(c.deleteLines, c.deleteLine, distance)
                        : appendLineChange(c.insertLines, c.insertLine, distance);
  appendFormatted(c.scrollRegion, 0, terminalSize().rows - 1);
  output.placeKnown = false;  // setting the region homes the cursor
  if (!moved) return;
  // What the terminal shows now: the moved rows, and blank lines that come in.
  const uint32_t width = image.columns;
  const auto moveRow = [width](int to, int from) {
    memcpy(&image.shown[to * width], &image.shown[from * width], width * sizeof(ScreenCell));
    if (image.shownRowHasText[to] || image.shownRowHasText[from])
      memcpy(&image.shownText[to * width], &image.shownText[from * width], width * sizeof(CellText));
    image.shownRowHasText[to] = image.shownRowHasText[from];
  };
  if (up) {
    for (int row = move.first; row <= move.last; ++row) moveRow(row, row + distance);
  } else {
    for (int row = move.last; row >= move.first; --row) moveRow(row, row - distance);
  }
  const int firstNew = up ? move.last + 1 : top;
  for (int row = firstNew; row < firstNew + distance; ++row) {
    image.rowComesIn[row] = true;
    image.rowChanged[row] = true;
  }
}

// After a start, a resize or the message of a small terminal the terminal's
// state is not known: it is cleared, in the normal look, and told
// everything.
void startAfresh() {
  output.lookKnown = false;
  output.placeKnown = false;
  image.cursorVisibility = -1;
  append(capability("sgr0"));
  append(capability("clear"));
}

// A terminal smaller than the smallest screen: kTooSmall on its first row,
// as much of it as fits, the rest blank, and no cursor. True when it is.
// What changes in the image meanwhile is sent once the terminal is large
// enough again (then every cell is).
bool showTooSmall(const TerminalSize& visible, bool& sent) {
  if (visible.rows >= kMinimumRows && visible.columns >= kMinimumColumns) return false;
  sent = !image.tooSmallShown || image.redrawAll;
  if (sent) {
    startAfresh();
    moveTo(0, 0);
    append(kTooSmall, strlen(kTooSmall) < static_cast<size_t>(visible.columns) ? strlen(kTooSmall)
                                                                               : static_cast<size_t>(visible.columns));
    output.placeKnown = false;
    setCursorVisibility(0);
    image.tooSmallShown = true;
    flushOutput();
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

void sendWholeImageNext() { image.redrawAll = true; }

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
  // Written only when it changes: the pages of text that no cell has had
  // (plain text: none) are never touched, so they take no memory.
  if (!sameText(image.text[index], text)) {
    image.text[index] = text;
    if (!isZeroText(text)) image.rowHasText[rowOf(index)] = true;
  }
  image.rowChanged[rowOf(index)] = true;
  image.anyChanged = true;
}

void setImageTexts(uint32_t index, const ScreenCell* cells, const CellText* texts, uint32_t count) {
  const uint32_t cellCount = imageCellCount();
  if (index >= cellCount) return;
  if (count > cellCount - index) count = cellCount - index;
  bool changed = false;
  if (memcmp(&image.cells[index], cells, count * sizeof(ScreenCell)) != 0) {
    memcpy(&image.cells[index], cells, count * sizeof(ScreenCell));
    changed = true;
  }
  // The text cell by cell, only where it changes (as in setImageText); no
  // text (nullptr) over rows that have none changes nothing.
  const uint16_t firstRow = rowOf(index), lastRow = rowOf(index + count - 1);
  bool rowsHaveText = texts != nullptr;
  for (uint16_t row = firstRow; row <= lastRow && !rowsHaveText; ++row) rowsHaveText = image.rowHasText[row];
  if (rowsHaveText) {
    for (uint32_t i = 0; i < count; ++i) {
      const CellText text = texts != nullptr ? texts[i] : CellText{};
      if (sameText(image.text[index + i], text)) continue;
      image.text[index + i] = text;
      if (!isZeroText(text)) image.rowHasText[rowOf(index + i)] = true;
      changed = true;
    }
  }
  if (!changed) return;
  for (uint16_t row = firstRow; row <= lastRow; ++row) image.rowChanged[row] = true;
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
  }
  if (image.redrawAll) startAfresh();
  const int rows = image.rows < visible.rows ? image.rows : visible.rows;
  const int columns = image.columns < visible.columns ? image.columns : visible.columns;
  if (!image.redrawAll) moveShownRows(rows, columns);
  for (int row = 0; row < rows; ++row) {
    if (!image.redrawAll && !image.rowChanged[row]) continue;
    const bool comesIn = image.rowComesIn[row];
    image.rowComesIn[row] = false;
    // A row the terminal shows already (moved there, or changed and changed
    // back) needs nothing.
    if (!image.redrawAll && !comesIn && sameRow(row, row, columns)) continue;
    const uint32_t first = static_cast<uint32_t>(row) * image.columns;
    // A terminal blanks a wide character's other half when one half is
    // overwritten, so a row with one is sent whole.
    const bool wholeRow = image.redrawAll || comesIn || rowHoldsWide(first);
    for (int column = 0; column < columns; ++column) {
      const uint32_t index = first + column;
      const ScreenCell cell = image.cells[index];
      ScreenCell& shown = image.shown[index];
      if (!wholeRow && shown.character == cell.character && shown.attr == cell.attr &&
          sameText(image.shownText[index], image.text[index]))
        continue;
      sendCell(row, column, columns, index);
      shown = cell;
      if (!sameText(image.shownText[index], image.text[index])) {
        image.shownText[index] = image.text[index];
        if (!isZeroText(image.text[index])) image.shownRowHasText[row] = true;
      }
    }
  }
  for (bool& changed : image.rowChanged) changed = false;
  image.anyChanged = false;
  image.redrawAll = false;
  showCursor(visible);
  image.shownCursor = image.cursor;
  const bool sent = output.length > 0;
  if (sent) flushOutput();
  image.everSent = image.everSent || sent;
  return sent;
}

bool imageEverSent() { return image.everSent; }

bool imageChanged() {
  return image.anyChanged || image.redrawAll || memcmp(&image.shownCursor, &image.cursor, sizeof image.cursor) != 0;
}

namespace {

// A cell that a row written as text may leave out at its end.
bool blankForText(uint32_t index, platform::TextAttr plainAttr) {
  const ScreenCell cell = image.cells[index];
  const CellText& text = image.text[index];
  return (cell.character == ' ' || cell.character == 0) && text.unicode == 0 && text.marks[0] == 0 &&
         cell.attr == plainAttr && text.style.background == platform::kDefaultColour &&
         (text.style.flags & (platform::kStyleReverse | platform::kStyleUnderline)) == 0;
}

// The look of a cell written as text, from the normal state: the
// terminal's own colours, reverse video for a cell not in the plain
// attribute (a mark the viewer drew), then the style of the formatting.
void setTextLook(platform::TextAttr attr, const platform::CellStyle& style, platform::TextAttr plainAttr) {
  if (output.lookKnown && output.attr == attr && sameStyle(output.style, style)) return;
  const Capabilities& c = capabilities();
  append(c.normal);
  const uint32_t flags = style.flags;
  const bool reverse = (attr != plainAttr) != ((flags & platform::kStyleReverse) != 0);
  if (flags & platform::kStyleBlink) append(c.blink);
  if (flags & platform::kStyleBold) append(c.bold);
  if (flags & platform::kStyleDim) append(c.dim);
  if (flags & platform::kStyleItalic) append(c.italic);
  if (flags & platform::kStyleUnderline) append(c.underline);
  if (reverse) append(c.reverse);
  const ColourMode mode = terminalTraits().colours;
  if (mode != ColourMode::None) {
    const int palette = mode == ColourMode::Sixteen ? terminalTraits().colourCount : 8;
    const int foreground = terminalColourOf(style.foreground, palette);
    const int background = terminalColourOf(style.background, palette);
    if (foreground >= 0 && c.foreground != nullptr) appendFormatted(c.foreground, foreground);
    if (background >= 0 && c.background != nullptr) appendFormatted(c.background, background);
  }
  output.lookKnown = true;
  output.attr = attr;
  output.style = style;
}

}  // namespace

void writeImageRows(uint16_t firstRow, uint16_t count, platform::TextAttr plainAttr) {
  output.lookKnown = false;
  output.length = 0;
  const bool utf8 = terminalTraits().utf8;
  for (uint32_t row = firstRow; row < image.rows && row < static_cast<uint32_t>(firstRow) + count; ++row) {
    const uint32_t first = row * image.columns;
    uint32_t end = first + image.columns;
    while (end > first && blankForText(end - 1, plainAttr)) --end;
    for (uint32_t index = first; index < end; ++index) {
      const uint16_t column = static_cast<uint16_t>(index - first);
      CellText text = image.text[index];
      ScreenCell cell = image.cells[index];
      if (text.unicode == platform::kRightHalf) {
        if (column > 0 && startsWide(index - 1, static_cast<uint16_t>(column - 1))) continue;
        text = CellText{};
        cell.character = ' ';
      }
      setTextLook(cell.attr, text.style, plainAttr);
      appendCellText(cell, text, utf8);
    }
    if (output.lookKnown) append(capabilities().normal);
    output.lookKnown = false;
    append("\r\n", 2);
  }
  if (output.length > 0) flushOutput();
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
  for (bool& hasText : image.rowHasText) hasText = true;
  for (bool& hasText : image.shownRowHasText) hasText = true;
  image.rows = size.rows;
  image.columns = size.columns;
}

}  // namespace host
