// Text screen services over the PC video seam.
//
// The screen image is the video memory of page 0; its size is read from the
// BIOS at every call that needs it, never cached. Every drawing operation
// clips its cells to the image, so nothing is ever written outside it.
// StartScreen() asks the display what it is, once (whether the EGA query
// answers included: that is a property of the adapter's BIOS, which does not
// change while the program runs); the decisions taken from the answers are
// display_class.h's.
#include "viewer/screen/screen.h"

#include "common/ascii.h"
#include "platform/ports.h"
#include "platform/text.h"
#include "platform/video.h"

namespace viewer {
namespace {

constexpr uint16_t kMonochromeStatusPort = 0x3BA;
constexpr uint8_t kVerticalSyncBit = 0x80;
constexpr uint16_t kHerculesProbeReads = 32768;
constexpr uint8_t kCursorHiddenBit = 0x20;
constexpr uint8_t kCursorLineBits = 0x1F;  // clearing bits 5-7 shows the cursor
constexpr ScreenCell kOutsideCell{kSpace, Attr::Default};

// What StartScreen() found (zero before the first start).
DisplayChoice display;

// A Hercules card toggles bit 7 of its status port with the vertical sync;
// a plain monochrome adapter leaves it still.
bool herculesToggleSeen() {
  const uint8_t first = platform::readPort(kMonochromeStatusPort) & kVerticalSyncBit;
  for (uint16_t reading = 0; reading < kHerculesProbeReads; ++reading)
    if ((platform::readPort(kMonochromeStatusPort) & kVerticalSyncBit) != first) return true;
  return false;
}

// Asks the hardware everything the decisions need. The display-combination
// answer is asked once and used by both steps that look at it; the EGA
// query is asked on every adapter, a Hercules card included, because the
// clear needs its answer too.
DisplayAnswers askDisplay() {
  DisplayAnswers answers{};
  answers.monochromeController = isMonochromeController(platform::biosCrtControllerPort());
  if (answers.monochromeController) answers.herculesToggleSeen = herculesToggleSeen();
  const platform::DisplayCombinationAnswer combination = platform::queryDisplayCombination();
  answers.combinationAl = combination.al;
  answers.combinationBl = combination.bl;
  const platform::EgaInfoAnswer ega = platform::queryEgaInfo();
  answers.egaBh = ega.bh;
  answers.egaBl = ega.bl;
  answers.egaCl = ega.cl;
  return answers;
}

// The BIOS's cursor shape call, told the current video mode as some BIOSes
// need.
void setCursorLines(uint8_t start, uint8_t end) { platform::setCursorLines(start, end, platform::biosVideoMode()); }

// The cursor's start line becomes (start & keep) | set; the end line and
// the position stay.
void changeCursorStartLine(uint8_t keep, uint8_t set) {
  const platform::CursorAnswer cursor = platform::queryCursor();
  setCursorLines(static_cast<uint8_t>((cursor.startLine & keep) | set), cursor.endLine);
}

// ---- Cell runs, clipped to the image ---------------------------------------

// A PC text mode has 25 rows at least; a screen that can change its size
// (a Linux terminal) has as many as it gives.
uint16_t screenRows() {
  if (platform::screenSizeCanChange()) return static_cast<uint16_t>(platform::biosRowsMinusOne() + 1);
  return screenRowCount(display.egaAnswered, platform::biosRowsMinusOne());
}

// Cells of the image, within what a 16-bit cell index can address.
int32_t imageCellCount(uint16_t columns) {
  const int32_t cells = static_cast<int32_t>(screenRows()) * columns;
  return cells > 0xFFFF ? 0xFFFF : cells;
}

// Index of the cell at a 1-based row and column; negative before the image.
// Any row past the last possible one (255) counts as row 257, which keeps
// the index past the image without overflowing.
int32_t indexOf1Based(uint16_t row, uint16_t column, uint16_t columns) {
  const int32_t clampedRow = row > 257 ? 257 : row;
  return (clampedRow - 1) * static_cast<int32_t>(columns) + column - 1;
}

int32_t indexOf0Based(uint16_t row, uint16_t column, uint16_t columns) {
  const int32_t clampedRow = row > 256 ? 256 : row;
  return clampedRow * static_cast<int32_t>(columns) + column;
}

// The part of the run [start, start + length) that lies inside the image.
struct Run {
  uint16_t first;    // index of its first cell
  uint16_t count;    // 0 when nothing of the run is inside
  uint16_t skipped;  // cells of the run before `first`
};

Run clipRun(int32_t start, int32_t length, int32_t cellCount) {
  const int32_t first = start < 0 ? 0 : start;
  const int32_t end = start + length < cellCount ? start + length : cellCount;
  if (first >= end) return Run{0, 0, 0};
  return Run{static_cast<uint16_t>(first), static_cast<uint16_t>(end - first), static_cast<uint16_t>(first - start)};
}

// Index of a single 0-based cell; false when it is outside the image.
bool cellInside(uint16_t row, uint16_t column, uint16_t& index) {
  const uint16_t columns = platform::biosColumnCount();
  const Run run = clipRun(indexOf0Based(row, column, columns), 1, imageCellCount(columns));
  index = run.first;
  return run.count == 1;
}

}  // namespace

// ---- Start and stop ----------------------------------------------------------

void StartScreen() {
  platform::startVideo();
  display = chooseDisplay(askDisplay());
  platform::selectVideoMemory(display.videoSegment, display.waitForRetrace);
}

void StopScreen() { platform::stopVideo(); }

void ShowScreen() { platform::presentScreen(); }

// ---- Screen size and display -----------------------------------------------

void GetScreenSize(uint16_t& rows, uint16_t& columns) {
  columns = platform::biosColumnCount();
  rows = screenRows();
}

void AdoptNewScreenSize() { platform::adoptNewScreenSize(); }

DisplayClass GetDisplayClass() { return display.displayClass; }

bool IsColourDisplay() { return showsColour(GetDisplayClass(), platform::biosVideoMode()); }

// ---- Clear and cursor --------------------------------------------------------

void ClearScreen() {
  const uint8_t columns = platform::queryVideoMode().columns;
  const uint8_t bottomRow = clearedBottomRow(display.egaAnswered, platform::biosRowsMinusOne());
  platform::scrollClearWindow(bottomRow, static_cast<uint8_t>(columns - 1), Attr::Default);
  platform::setCursorPosition(0, 0);
}

void HideCursor() { changeCursorStartLine(0xFF, kCursorHiddenBit); }

void ShowCursor() { changeCursorStartLine(kCursorLineBits, 0); }

CursorShape GetCursorShape() {
  const platform::CursorAnswer cursor = platform::queryCursor();
  return CursorShape{cursor.startLine, cursor.endLine};
}

void SetCursorShape(uint8_t start, uint8_t end) { setCursorLines(start, end); }

void SetCursorPos(uint8_t row, uint8_t column) { platform::setCursorPosition(row, column); }

// ---- Drawing -----------------------------------------------------------------

void PrintAt(const char* text, uint16_t length, uint16_t row, uint16_t column, TextAttr attr) {
  if (length == 0) return;
  const uint16_t columns = platform::biosColumnCount();
  const Run run = clipRun(indexOf1Based(row, column, columns), length, imageCellCount(columns));
  if (run.count > 0) platform::writeVideoText(run.first, text + run.skipped, run.count, attr);
}

void PrintTextAt(const platform::TextCell* cells, uint16_t length, uint16_t row, uint16_t column, TextAttr attr) {
  if (length == 0) return;
  const uint16_t columns = platform::biosColumnCount();
  const Run run = clipRun(indexOf1Based(row, column, columns), length, imageCellCount(columns));
  if (run.count > 0) platform::writeVideoTextCells(run.first, cells + run.skipped, run.count, attr);
}

void FillWindow(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, TextAttr attr) {
  if (top > bottom || left > right) return;
  const uint16_t columns = platform::biosColumnCount();
  const int32_t cellCount = imageCellCount(columns);
  const int32_t width = static_cast<int32_t>(right) - left + 1;
  for (uint32_t row = top; row <= bottom; ++row) {
    const Run run = clipRun(indexOf1Based(static_cast<uint16_t>(row), left, columns), width, cellCount);
    if (run.count > 0) platform::fillVideoCells(run.first, run.count, ScreenCell{kSpace, attr});
  }
}

// ---- Cell access -------------------------------------------------------------

ScreenCell ReadCell(uint16_t row, uint16_t column) {
  uint16_t index;
  return cellInside(row, column, index) ? platform::readVideoCell(index) : kOutsideCell;
}

uint32_t ReadCellCharacter(uint16_t row, uint16_t column) {
  uint16_t index;
  return cellInside(row, column, index) ? platform::readVideoCharacter(index) : 0x20;
}

void WriteCell(uint16_t row, uint16_t column, ScreenCell cell) {
  uint16_t index;
  if (cellInside(row, column, index)) platform::writeVideoCell(index, cell);
}

void WriteCellChar(uint16_t row, uint16_t column, uint8_t character) {
  uint16_t index;
  if (cellInside(row, column, index)) platform::writeVideoChar(index, character);
}

void WriteCellAttr(uint16_t row, uint16_t column, TextAttr attr) {
  uint16_t index;
  if (cellInside(row, column, index)) platform::writeVideoAttr(index, attr);
}

namespace {

// Copies a cell; where the screen may show UTF-8, a cell's character
// beyond the PC set goes with it (its style and marks do not).
void moveCell(uint16_t from, uint16_t to) {
  const ScreenCell cell = platform::readVideoCell(from);
  if constexpr (platform::kTextMayBeUtf8) {
    const uint32_t shown = platform::readVideoCharacter(from);
    if (shown != platform::pcCharacterUnicode(cell.character)) {
      platform::TextCell text{};
      text.unicode = shown;
      text.pcCode = cell.character;
      platform::writeVideoTextCells(to, &text, 1, cell.attr);
      return;
    }
  }
  platform::writeVideoCell(to, cell);
}

}  // namespace

void MoveCells(uint16_t row, uint16_t fromColumn, uint16_t toColumn, uint16_t count) {
  const uint16_t columns = platform::biosColumnCount();
  const int32_t cellCount = imageCellCount(columns);
  const int32_t from = indexOf0Based(row, fromColumn, columns);
  const int32_t to = indexOf0Based(row, toColumn, columns);
  // Only cells whose source and destination both lie inside are moved.
  const Run source = clipRun(from, count, cellCount);
  const Run destination = clipRun(to, count, cellCount);
  const uint16_t moved = source.count < destination.count ? source.count : destination.count;
  // Cell by cell, in the order that reads each cell before it is written.
  if (to < from) {
    for (uint16_t i = 0; i < moved; ++i) moveCell(static_cast<uint16_t>(from + i), static_cast<uint16_t>(to + i));
  } else {
    for (uint16_t i = moved; i > 0; --i)
      moveCell(static_cast<uint16_t>(from + i - 1), static_cast<uint16_t>(to + i - 1));
  }
}

void FillCells(uint16_t row, uint16_t column, uint16_t count, ScreenCell cell) {
  const uint16_t columns = platform::biosColumnCount();
  const Run run = clipRun(indexOf0Based(row, column, columns), count, imageCellCount(columns));
  if (run.count > 0) platform::fillVideoCells(run.first, run.count, cell);
}

}  // namespace viewer
