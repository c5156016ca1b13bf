// Fake video hardware behind platform/video.h: the BIOS answers of a chosen
// adapter, page-0 video memory and the cursor, held in memory.
#include <deque>

#include "tests/fakes/fake_internal.h"
#include "tests/fakes/fake_screen.h"

namespace fake {
namespace {

constexpr size_t kPageCells = 0x10000;  // more than any screen the tests use
constexpr ScreenCell kStartCell{0x20, 0x07};

// memory and text run in parallel, one entry per cell index. The PC character and attribute are in
// memory, and text adds only what UTF-8 output needs, with its pcCode left at zero. Code that
// writes a cell must keep both in step.
struct Screen {
  bool started = false;
  int starts = 0;
  bool useReported = false;  // a use while not started is reported once
  Adapter adapter;
  // With 10000h cells, a 16-bit index lies inside the page; only sums computed in 32 bits can pass
  // its end.
  std::vector<ScreenCell> memory = std::vector<ScreenCell>(kPageCells, kStartCell);
  // What each cell shows instead of its PC glyph (written from UTF-8 text);
  // zero for a cell written with a PC character.
  std::vector<platform::TextCell> text = std::vector<platform::TextCell>(kPageCells);
  int outsideWrites = 0;
  uint16_t segment = 0xB800;
  bool retraceWait = false;
  Cursor cursor{6, 7, 0, 0};
  int scrollClears = 0;
  int lastCursorCallMode = -1;
  struct Size {
    uint16_t rows;
    uint16_t columns;
  };
  std::deque<Size> queuedSizes;  // one for each notice queued by resizeScreen()
  bool resizePending = false;    // a notice was taken: adoptNewScreenSize() gives pendingSize
  Size pendingSize{};
  int adoptions = 0;
  int repaints = 0;  // repaintDisplay() calls
  bool resizable = false;
};

Screen screen;

// The cells the display shows: 25 rows, or as many as the BIOS rows byte
// says on an adapter with the EGA BIOS (the only ones that keep that byte).
uint32_t screenCells() {
  // A rows byte of 49 means 50 rows, so 80 columns give 4000 cells. A byte of 0, where no count is
  // kept, means 1 row here and falls back to 25.
  const uint8_t rows = static_cast<uint8_t>(screen.adapter.rowsMinusOne + 1);
  const bool rowsKept = screen.adapter.egaBl != 0x10;
  return static_cast<uint32_t>(rowsKept && rows > 25 ? rows : 25) * screen.adapter.columns;
}

// A cell of the page; an index past it is a misuse and reaches a scratch
// cell instead.
ScreenCell& pageCell(uint32_t index) {
  static ScreenCell scratch;
  if (index < screen.memory.size()) return screen.memory[index];
  reportMisuse("a video memory index past the end of the page");
  // The scratch cell is set back each time, so what one stray write left there does not show up in
  // a later stray read.
  scratch = kStartCell;
  return scratch;
}

// A write beyond the screen but inside the page is counted and still stored. On 25 x 80 cells,
// index 2000 is the first one counted.
ScreenCell& cellForWrite(uint32_t index) {
  if (index >= screenCells()) ++screen.outsideWrites;
  return pageCell(index);
}

// A cell that is given a PC character shows it.
ScreenCell& characterForWrite(uint32_t index) {
  // Without this, a cell once written from UTF-8 text would go on showing its old sign over the
  // new PC character.
  if (index < screen.text.size()) screen.text[index] = platform::TextCell{};
  return cellForWrite(index);
}

}  // namespace

void requireVideoStarted() {
  // One report is enough for a run of calls. startVideo() and stopVideo() clear the flag, so a use
  // after the next stop is reported again.
  if (screen.started || screen.useReported) return;
  screen.useReported = true;
  reportMisuse("the video or the keyboard was used while the screen was not started");
}

void resetScreen(uint16_t rows, uint16_t columns) {
  // A fresh Screen also drops sizes still queued. The keyboard must be reset along with it, since
  // each queued size belongs to a notice among the keys.
  screen = Screen{};
  screen.adapter.columns = columns;
  screen.adapter.rowsMinusOne = static_cast<uint8_t>(rows - 1);
  resetKeyboard();
  resetText();
  resetScreenEnd();
}

bool videoStarted() { return screen.started; }
int videoStarts() { return screen.starts; }

void setAdapter(const Adapter& adapter) { screen.adapter = adapter; }
const Adapter& adapter() { return screen.adapter; }

void useResizableScreen(bool on) { screen.resizable = on; }

void resizeScreen(uint16_t rows, uint16_t columns) {
  if (!screen.resizable) reportMisuse("a resize of a screen that says it keeps its size");
  // The size and its notice are queued together and in the same order, so the front size belongs
  // to the oldest notice.
  screen.queuedSizes.push_back(Screen::Size{rows, columns});
  pushKey(0, platform::kScreenSizeChangedScanCode);
}

// With no size queued the notice came from pushKey(), and nothing becomes pending. If two notices
// are taken before an adoption, the later size replaces the earlier one.
void screenSizeNoticeTaken() {
  if (screen.queuedSizes.empty()) return;
  screen.pendingSize = screen.queuedSizes.front();
  screen.queuedSizes.pop_front();
  screen.resizePending = true;
}

int sizeAdoptions() { return screen.adoptions; }
int displayRepaints() { return screen.repaints; }

// Works whether or not the screen is started, so a test can look at the cells after the program
// has stopped the video.
ScreenCell cellAt(uint16_t row, uint16_t column) {
  return pageCell(static_cast<uint32_t>(row) * screen.adapter.columns + column);
}

std::string rowText(uint16_t row) {
  std::string text;
  for (uint16_t column = 0; column < screen.adapter.columns; ++column)
    text.push_back(static_cast<char>(cellAt(row, column).character));
  return text;
}

platform::TextCell textCellAt(uint16_t row, uint16_t column) {
  const uint32_t index = static_cast<uint32_t>(row) * screen.adapter.columns + column;
  platform::TextCell cell = index < screen.text.size() ? screen.text[index] : platform::TextCell{};
  // The text entry holds zero as its pcCode, so the character is filled in from memory here.
  cell.pcCode = pageCell(index).character;
  return cell;
}

void fillScreen(ScreenCell cell) {
  // Going through characterForWrite() also clears the UTF-8 signs, so the new cell is what shows.
  for (uint32_t index = 0; index < screenCells(); ++index) characterForWrite(index) = cell;
}

// Splits the cell: PC character and attribute go to memory, the rest to text. Zeroing pcCode there
// leaves memory as the one place that holds the character, so a later change cannot leave two
// differing values.
void writeTextCell(uint32_t index, const platform::TextCell& cell, TextAttr attr) {
  cellForWrite(index) = ScreenCell{cell.pcCode, attr};
  if (index >= screen.text.size()) return;
  screen.text[index] = cell;
  screen.text[index].pcCode = 0;
}

int writesOutsideScreen() { return screen.outsideWrites; }
uint16_t videoSegment() { return screen.segment; }
bool retraceWaitOn() { return screen.retraceWait; }
Cursor cursor() { return screen.cursor; }
void setCursor(const Cursor& cursor) { screen.cursor = cursor; }
int scrollClearCount() { return screen.scrollClears; }
int lastCursorShapeMode() { return screen.lastCursorCallMode; }

}  // namespace fake

namespace platform {

using fake::screen;

// A second start is reported but still carried out and counted, so videoStarts() gives the calls,
// not the changes of state.
void startVideo() {
  if (screen.started) fake::reportMisuse("the screen was started twice");
  screen.started = true;
  screen.useReported = false;
  ++screen.starts;
}

void stopVideo() {
  if (!screen.started) fake::reportMisuse("the screen was stopped while it was not started");
  screen.started = false;
  screen.useReported = false;
}

// The cells are in memory already and nothing has to be sent, so only the rule that the screen
// must be started is checked.
void presentScreen() { fake::requireVideoStarted(); }

bool screenSizeCanChange() { return screen.resizable; }

void repaintDisplay() {
  fake::requireVideoStarted();
  ++screen.repaints;
}

void adoptNewScreenSize() {
  fake::requireVideoStarted();
  // Calls are counted even when no size is pending, so sizeAdoptions() can exceed the number of
  // resizes.
  ++screen.adoptions;
  if (!screen.resizePending) return;
  screen.resizePending = false;
  // The old size has to be taken before the adapter fields change, because screenCells() works
  // from those fields.
  const uint32_t oldRows = fake::screenCells() / screen.adapter.columns;
  const uint32_t oldColumns = screen.adapter.columns;
  // A copy is needed because a new column count moves the cells: going from 80 to 100 columns, the
  // start of row 1 moves from index 80 to 100. Moving them in place would overwrite cells not yet
  // read.
  const std::vector<ScreenCell> previous = screen.memory;
  const uint16_t rows = screen.pendingSize.rows;
  const uint16_t columns = screen.pendingSize.columns;
  screen.adapter.columns = columns;
  screen.adapter.rowsMinusOne = static_cast<uint8_t>(rows - 1);
  for (uint32_t row = 0; row < rows; ++row)
    for (uint32_t column = 0; column < columns; ++column)
      screen.memory[row * columns + column] =
          row < oldRows && column < oldColumns ? previous[row * oldColumns + column] : fake::kStartCell;
}

uint8_t biosVideoMode() {
  fake::requireVideoStarted();
  return screen.adapter.videoMode;
}
uint16_t biosColumnCount() {
  fake::requireVideoStarted();
  return screen.adapter.columns;
}
uint16_t biosCrtControllerPort() {
  fake::requireVideoStarted();
  return screen.adapter.crtPort;
}
uint8_t biosRowsMinusOne() {
  fake::requireVideoStarted();
  return screen.adapter.rowsMinusOne;
}

VideoModeAnswer queryVideoMode() {
  fake::requireVideoStarted();
  // This answer has only a byte for the columns, while biosColumnCount() gives the full word.
  return VideoModeAnswer{screen.adapter.videoMode, static_cast<uint8_t>(screen.adapter.columns)};
}

EgaInfoAnswer queryEgaInfo() {
  fake::requireVideoStarted();
  return EgaInfoAnswer{screen.adapter.egaBh, screen.adapter.egaBl, 0, screen.adapter.egaCl};
}

DisplayCombinationAnswer queryDisplayCombination() {
  fake::requireVideoStarted();
  return DisplayCombinationAnswer{screen.adapter.combinationAl, screen.adapter.combinationBl};
}

// The BIOS blanks the window with the columns of the current mode.
void scrollClearWindow(uint8_t bottomRow, uint8_t rightColumn, TextAttr attr) {
  fake::requireVideoStarted();
  ++screen.scrollClears;
  // Both bounds are inclusive and the window starts at the top left. The 32-bit counters let the
  // loops end even at a bound of 255, and stopping at the column count keeps a wide window from
  // running into the next row.
  for (uint32_t row = 0; row <= bottomRow; ++row)
    for (uint32_t column = 0; column <= rightColumn && column < screen.adapter.columns; ++column)
      fake::characterForWrite(row * screen.adapter.columns + column) = ScreenCell{0x20, attr};
}

CursorAnswer queryCursor() {
  fake::requireVideoStarted();
  return CursorAnswer{screen.cursor.startLine, screen.cursor.endLine, screen.cursor.row, screen.cursor.column};
}

// Like the BIOSes that hang otherwise, the fake takes the shape only with
// the current video mode in AL.
void setCursorLines(uint8_t startLine, uint8_t endLine, uint8_t videoMode) {
  fake::requireVideoStarted();
  // Recorded before the check, so lastCursorShapeMode() also shows the mode of a refused call. The
  // shape itself stays as it was then.
  screen.lastCursorCallMode = videoMode;
  if (videoMode != screen.adapter.videoMode) {
    fake::reportMisuse("INT 10h function 01h without the current video mode in AL (some BIOSes hang)");
    return;
  }
  screen.cursor.startLine = startLine;
  screen.cursor.endLine = endLine;
}

void setCursorPosition(uint8_t row, uint8_t column) {
  fake::requireVideoStarted();
  screen.cursor.row = row;
  screen.cursor.column = column;
}

// The choice is only noted for videoSegment() and retraceWaitOn(); reads and writes reach the same
// cells whatever the segment.
void selectVideoMemory(uint16_t segment, bool waitForRetrace) {
  fake::requireVideoStarted();
  screen.segment = segment;
  screen.retraceWait = waitForRetrace;
}

ScreenCell readVideoCell(uint16_t index) {
  fake::requireVideoStarted();
  return fake::pageCell(index);
}
void writeVideoCell(uint16_t index, ScreenCell cell) {
  fake::requireVideoStarted();
  fake::characterForWrite(index) = cell;
}
void writeVideoChar(uint16_t index, uint8_t character) {
  fake::requireVideoStarted();
  // Only the character changes and the cell keeps its attribute, while any UTF-8 sign is cleared
  // so that the new character shows.
  fake::characterForWrite(index).character = character;
}
void writeVideoAttr(uint16_t index, TextAttr attr) {
  fake::requireVideoStarted();
  // cellForWrite() is used here because a change of attribute must leave the UTF-8 sign in place.
  // Only the sign's style is set back, so the attribute alone decides the look.
  fake::cellForWrite(index).attr = attr;
  if (index < fake::screen.text.size()) fake::screen.text[index].style = platform::CellStyle{};
}

uint32_t readVideoCharacter(uint16_t index) {
  fake::requireVideoStarted();
  const uint32_t unicode = index < fake::screen.text.size() ? fake::screen.text[index].unicode : 0;
  // A sign written from UTF-8 text wins over the PC character. Without one the code is translated:
  // 82h gives U+00E9, and 0 gives a blank.
  return unicode != 0 ? unicode : pcCharacterUnicode(fake::pageCell(index).character);
}

void writeVideoText(uint16_t index, const char* text, uint16_t length, TextAttr attr) {
  fake::requireVideoStarted();
  // The sum is made in 32 bits so that text running past index FFFFh is reported as a misuse
  // instead of wrapping round to the first cells.
  for (uint16_t i = 0; i < length; ++i)
    fake::characterForWrite(static_cast<uint32_t>(index) + i) = ScreenCell{static_cast<uint8_t>(text[i]), attr};
}

void fillVideoCells(uint16_t index, uint16_t count, ScreenCell cell) {
  fake::requireVideoStarted();
  // As in writeVideoText(), the 32-bit sum keeps a long fill from wrapping. A count of 0 writes
  // nothing.
  for (uint16_t i = 0; i < count; ++i) fake::characterForWrite(static_cast<uint32_t>(index) + i) = cell;
}

}  // namespace platform
