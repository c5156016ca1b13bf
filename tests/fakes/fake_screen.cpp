// Fake video and keyboard hardware.
#include "tests/fakes/fake_screen.h"

#include <deque>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "viewer/display_class.h"

namespace fake {
namespace {

// 65536 cells cover every 16-bit index, so a single-cell read or write cannot run off the vector.
constexpr size_t kPageCells = 0x10000;  // more than any screen the tests use
constexpr ScreenCell kStartCell{0x20, 0x07};

// The video calls and the test helpers below all work on this one state, so a test sees at once
// what the code under test wrote. Memory is a flat run of cells; rows exist only through
// adapter.columns.
struct Screen {
  Adapter adapter;
  std::vector<ScreenCell> memory = std::vector<ScreenCell>(kPageCells, kStartCell);
  int outsideWrites = 0;
  uint16_t segment = 0xB800;
  bool retraceWait = false;
  Cursor cursor{6, 7, 0, 0};
  int scrollClears = 0;
  std::deque<Keystroke> keys;
  std::vector<Cursor> cursorsAtKeys;
  std::function<void(int)> keyTakenHook;
  std::function<void(int)> idleHook;
  int idlePolls = 0;
};

Screen screen;

uint32_t screenCells() {
  // The sum is cut to a byte. A BIOS row field of 0 gives 1 row, which the minimum below raises to
  // 25, so 80 columns still make 2000 cells; 42 gives 43 rows and 3440 cells.
  const uint8_t rows = static_cast<uint8_t>(screen.adapter.rowsMinusOne + 1);
  return static_cast<uint32_t>(rows < 25 ? 25 : rows) * screen.adapter.columns;
}

ScreenCell& cellForWrite(uint32_t index) {
  // A write past the screen is counted but still stored: with 25 x 80 cells, index 1999 is the
  // last one inside and 2000 adds one to the count. Only an index beyond the whole page makes at()
  // throw.
  if (index >= screenCells()) ++screen.outsideWrites;
  return screen.memory.at(index);
}

}  // namespace

void resetScreen(uint16_t rows, uint16_t columns) {
  // The fresh Screen also drops queued keys, hooks and counters, so it must come before the size
  // is set.
  screen = Screen{};
  screen.adapter.columns = columns;
  screen.adapter.rowsMinusOne = static_cast<uint8_t>(rows - 1);
  forgetDisplayClass();
}

void setAdapter(const Adapter& adapter) { screen.adapter = adapter; }
const Adapter& adapter() { return screen.adapter; }

ScreenCell cellAt(uint16_t row, uint16_t column) {
  // The column is not checked against the width: with 80 columns, row 0 column 80 is the same cell
  // as row 1 column 0. After setAdapter() with another width the same memory is read in rows of
  // the new length.
  return screen.memory.at(static_cast<uint32_t>(row) * screen.adapter.columns + column);
}

std::string rowText(uint16_t row) {
  std::string text;
  for (uint16_t column = 0; column < screen.adapter.columns; ++column)
    text.push_back(static_cast<char>(cellAt(row, column).character));
  return text;
}

void fillScreen(ScreenCell cell) {
  // Written directly, not through cellForWrite(), so a test's own filling never touches the count
  // of outside writes.
  for (uint32_t index = 0; index < screenCells(); ++index) screen.memory.at(index) = cell;
}

int writesOutsideScreen() { return screen.outsideWrites; }
uint16_t videoSegment() { return screen.segment; }
bool retraceWaitOn() { return screen.retraceWait; }
Cursor cursor() { return screen.cursor; }
void setCursor(const Cursor& cursor) { screen.cursor = cursor; }
int scrollClearCount() { return screen.scrollClears; }

void pushKey(uint8_t character, uint8_t scanCode) { screen.keys.push_back(Keystroke{character, scanCode}); }
void pushText(const std::string& text) {
  for (char byte : text) pushKey(static_cast<uint8_t>(byte), 0);
}
int keysQueued() { return static_cast<int>(screen.keys.size()); }
const std::vector<Cursor>& cursorsAtKeys() { return screen.cursorsAtKeys; }
void onKeyTaken(std::function<void(int)> hook) { screen.keyTakenHook = std::move(hook); }
void onIdlePoll(std::function<void(int)> hook) { screen.idleHook = std::move(hook); }
int idlePolls() { return screen.idlePolls; }

}  // namespace fake

namespace platform {

using fake::screen;

uint8_t biosVideoMode() { return screen.adapter.videoMode; }
uint16_t biosColumnCount() { return screen.adapter.columns; }
uint16_t biosCrtControllerPort() { return screen.adapter.crtPort; }
uint8_t biosRowsMinusOne() { return screen.adapter.rowsMinusOne; }

VideoModeAnswer queryVideoMode() {
  // The column count is narrowed to a byte here, while biosColumnCount() gives all 16 bits; the
  // two agree up to 255 columns.
  return VideoModeAnswer{screen.adapter.videoMode, static_cast<uint8_t>(screen.adapter.columns)};
}

EgaInfoAnswer queryEgaInfo() {
  return EgaInfoAnswer{screen.adapter.egaBh, screen.adapter.egaBl, 0, screen.adapter.egaCl};
}

DisplayCombinationAnswer queryDisplayCombination() {
  return DisplayCombinationAnswer{screen.adapter.combinationAl, screen.adapter.combinationBl};
}

// The BIOS blanks the window with the columns of the current mode.
void scrollClearWindow(uint8_t bottomRow, uint8_t rightColumn, TextAttr attr) {
  ++screen.scrollClears;
  // Both edges are inclusive, so (24, 79) clears 2000 cells. The counters are wider than the byte
  // parameters because a byte could never exceed an edge of 255 and the loop would not end.
  // Columns stop at the screen's width, lest a row spill into the next; rows do not, so those
  // below the screen count as outside writes.
  for (uint32_t row = 0; row <= bottomRow; ++row)
    for (uint32_t column = 0; column <= rightColumn && column < screen.adapter.columns; ++column)
      fake::cellForWrite(row * screen.adapter.columns + column) = ScreenCell{0x20, attr};
}

CursorAnswer queryCursor() {
  return CursorAnswer{screen.cursor.startLine, screen.cursor.endLine, screen.cursor.row, screen.cursor.column};
}

void setCursorLines(uint8_t startLine, uint8_t endLine) {
  screen.cursor.startLine = startLine;
  screen.cursor.endLine = endLine;
}

void setCursorPosition(uint8_t row, uint8_t column) {
  screen.cursor.row = row;
  screen.cursor.column = column;
}

void selectVideoMemory(uint16_t segment, bool waitForRetrace) {
  // The segment is only noted for the test: cells are kept in the same memory whichever segment is
  // chosen.
  screen.segment = segment;
  screen.retraceWait = waitForRetrace;
}

ScreenCell readVideoCell(uint16_t index) { return screen.memory.at(index); }
void writeVideoCell(uint16_t index, ScreenCell cell) { fake::cellForWrite(index) = cell; }
void writeVideoChar(uint16_t index, uint8_t character) { fake::cellForWrite(index).character = character; }
void writeVideoAttr(uint16_t index, TextAttr attr) { fake::cellForWrite(index).attr = attr; }

void writeVideoText(uint16_t index, const char* text, uint16_t length, TextAttr attr) {
  // The index is widened before adding, so a run that passes 65535 does not wrap round to the top
  // of the screen.
  for (uint16_t i = 0; i < length; ++i)
    fake::cellForWrite(static_cast<uint32_t>(index) + i) = ScreenCell{static_cast<uint8_t>(text[i]), attr};
}

void fillVideoCells(uint16_t index, uint16_t count, ScreenCell cell) {
  for (uint16_t i = 0; i < count; ++i) fake::cellForWrite(static_cast<uint32_t>(index) + i) = cell;
}

void moveVideoCells(uint16_t from, uint16_t to, uint16_t count) {
  // The source is copied first because the ranges may overlap. Moving 1920 cells from 0 to 80 in
  // place would repeat the first row all the way down. The caller must keep from + count within
  // the page, as iterators are not checked the way at() is.
  const std::vector<ScreenCell> copy(screen.memory.begin() + from, screen.memory.begin() + from + count);
  for (uint16_t i = 0; i < count; ++i) fake::cellForWrite(static_cast<uint32_t>(to) + i) = copy[i];
}

bool keystrokeWaiting() {
  if (screen.keys.empty()) {
    ++screen.idlePolls;
    if (screen.idleHook) screen.idleHook(screen.idlePolls);
  }
  // Tested afresh, since the idle hook can have queued a key during this poll.
  return !screen.keys.empty();
}

Keystroke takeKeystroke() {
  if (screen.keys.empty()) throw fake::NoKeyLeft{};
  // The hook runs while the key is still queued, so keysQueued() called from it includes that key.
  if (screen.keyTakenHook) screen.keyTakenHook(static_cast<int>(screen.cursorsAtKeys.size()));
  const Keystroke key = screen.keys.front();
  screen.keys.pop_front();
  screen.cursorsAtKeys.push_back(screen.cursor);
  return key;
}

}  // namespace platform
