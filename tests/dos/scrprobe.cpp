// SCRPROBE.COM: drives the screen and keyboard services on the real BIOS
// and writes what it saw to standard output, one line per check, for the
// DOSBox tests: the display class and size, keys stored into the BIOS
// buffer and read back, the cursor, and cells read straight from video
// memory after drawing. The command tail may choose a text mode first:
// "/MODE2" or "/MODE7" (set with INT 10h function 00h) or "/50" (mode 3
// with the 8x8 font, 50 rows on a VGA); or "/ROWS42" puts 42 into the BIOS
// rows byte (0040:0084) for the run, as an MDA or CGA BIOS may leave it.
// The probe then only reports the display and clears the screen.
#include "common/ascii.h"
#include "platform/dos_memory.h"
#include "platform/process.h"
#include "platform/video.h"
#include "tests/dos/probe_output.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

void endLine() { writeText("\r\n"); }

// INT 16h function 05h: stores a key press in the BIOS keyboard buffer.
void storeKey(uint8_t character, uint8_t scanCode) {
  uint16_t ax = 0x0500;
  uint16_t cx = static_cast<uint16_t>((scanCode << 8) | character);
  asm volatile("int $0x16" : "+a"(ax), "+c"(cx) : : "cc", "memory");
}

// A cell as character and attribute, read from video memory directly.
void writeMemoryCell(uint16_t row, uint16_t column) {
  const uint16_t segment = static_cast<uint8_t>(platform::biosCrtControllerPort()) == 0xB4 ? 0xB000 : 0xB800;
  const uint16_t offset = static_cast<uint16_t>((row * platform::biosColumnCount() + column) * 2);
  writeCount(platform::readMemoryByte(segment, offset));
  writeCount(platform::readMemoryByte(segment, static_cast<uint16_t>(offset + 1)));
}

void setVideoMode(uint8_t mode) {
  uint16_t ax = mode;
  asm volatile("pushw %%bp\nint $0x10\npopw %%bp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "cc", "memory");
}

// Mode 3 with the ROM's 8x8 font (INT 10h AX=1112h): 50 rows on a VGA.
void setFiftyRows() {
  setVideoMode(3);
  uint16_t ax = 0x1112;
  uint16_t bx = 0;
  asm volatile("pushw %%bp\nint $0x10\npopw %%bp" : "+a"(ax), "+b"(bx) : : "cx", "dx", "si", "di", "cc", "memory");
}

bool tailIs(const char* expected) {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  while (length > 0 && *tail == ' ') {
    ++tail;
    --length;
  }
  const uint16_t expectedLength = textLength(expected);
  if (length < expectedLength) return false;
  for (uint16_t i = 0; i < expectedLength; ++i)
    if (upperCaseByte(tail[i]) != expected[i]) return false;
  return true;
}

// Clears the screen and reports the last cell of the last row and of row 25.
void probeClear() {
  uint16_t rows = 0, columns = 0;
  GetScreenSize(rows, columns);
  FillWindow(1, 1, rows, columns, 0x17);
  ClearScreen();
  writeText("clear ");
  writeMemoryCell(24, static_cast<uint16_t>(columns - 1));
  writeMemoryCell(static_cast<uint16_t>(rows - 1), static_cast<uint16_t>(columns - 1));
  endLine();
}

void probeDisplay() {
  writeText("class ");
  writeCount(static_cast<int32_t>(GetDisplayClass()));
  writeText("colour ");
  writeCount(IsColourDisplay() ? 1 : 0);
  uint16_t rows = 0, columns = 0;
  GetScreenSize(rows, columns);
  writeText("size ");
  writeCount(rows);
  writeCount(columns);
  endLine();
}

void probeKeys() {
  storeKey('A', 0x1E);
  storeKey(0, 0x2E);  // Alt+C
  storeKey(0, 0x3C);  // F2
  storeKey(0, 0x00);  // Ctrl-Break
  storeKey(0, 0x4B);  // Left
  writeText("keys ");
  for (int i = 0; i < 6; ++i) writeCount(ReadKey());
  endLine();
  storeKey(0, 0x53);  // Del
  storeKey('z', 0x2C);
  writeText("wait ");
  for (int i = 0; i < 2; ++i) {
    const Keystroke key = WaitKeystroke();
    writeCount(key.character);
    writeCount(key.scanCode);
  }
  endLine();
}

void probeCursor() {
  SetCursorShape(6, 7);
  HideCursor();
  HideCursor();
  writeText("cursor ");
  writeCount(GetCursorShape().start);
  ShowCursor();
  writeCount(GetCursorShape().start);
  writeCount(GetCursorShape().end);
  SetCursorPos(12, 40);
  FillWindow(1, 1, 25, 80, 0x17);
  PrintAt("moved?", 6, 1, 1, 0x17);
  const platform::CursorAnswer at = platform::queryCursor();
  writeCount(at.row);
  writeCount(at.column);
  ClearScreen();
  const platform::CursorAnswer home = platform::queryCursor();
  writeCount(home.row);
  writeCount(home.column);
  endLine();
}

void probeCells() {
  FillWindow(1, 1, 25, 80, 0x17);
  writeText("clear ");
  ClearScreen();
  writeMemoryCell(0, 0);
  writeMemoryCell(24, 79);
  endLine();

  FillWindow(1, 1, 25, 80, 0x17);
  PrintAt("xyz", 3, 2, 80, 0x4F);
  PrintAt("END", 3, 25, 80, 0x70);  // only the last cell of the screen
  writeText("print ");
  writeMemoryCell(1, 79);
  writeMemoryCell(2, 0);
  writeMemoryCell(2, 1);
  writeMemoryCell(2, 2);
  writeMemoryCell(24, 79);
  endLine();

  for (uint16_t column = 0; column < 6; ++column)
    WriteCell(5, column, ScreenCell{static_cast<uint8_t>('a' + column), static_cast<uint8_t>(column + 1)});
  MoveCells(5, 0, 2, 4);  // abcdef -> ababcd
  WriteCellChar(5, 5, 'Q');
  WriteCellAttr(5, 4, 0x4E);
  FillCells(6, 0, 2, ScreenCell{'=', 0x1E});
  writeText("cells ");
  for (uint16_t column = 0; column < 6; ++column) writeMemoryCell(5, column);
  writeMemoryCell(6, 1);
  const ScreenCell read = ReadCell(5, 3);
  writeCount(read.character);
  writeCount(read.attr);
  endLine();
}

}  // namespace

extern "C" uint8_t dosMain() {
  const bool oddRowsByte = tailIs("/ROWS42");
  const bool modeChosen = tailIs("/MODE2") || tailIs("/MODE7") || tailIs("/50");
  if (tailIs("/MODE2")) setVideoMode(2);
  if (tailIs("/MODE7")) setVideoMode(7);
  if (tailIs("/50")) setFiftyRows();
  const uint8_t rowsByte = platform::readMemoryByte(0x40, 0x84);
  if (oddRowsByte) platform::writeMemoryByte(0x40, 0x84, 42);
  StartScreen();
  probeDisplay();
  if (modeChosen || oddRowsByte) {
    probeClear();
    StopScreen();
    if (oddRowsByte) platform::writeMemoryByte(0x40, 0x84, rowsByte);
    if (modeChosen) setVideoMode(3);
    return 0;
  }
  probeKeys();
  probeCursor();
  probeCells();
  ClearScreen();
  StopScreen();
  return 0;
}
