// Test double of the video and keyboard hardware: the BIOS answers of a
// chosen adapter, page-0 video memory held in memory, the cursor, and a
// scripted queue of key presses. Each test starts with resetScreen(), which
// gives a machine whose display is not taken over yet (fake::resetAll()
// leaves the screen alone): the code under test starts it with
// StartScreen(). Using the video or the keyboard while the display is not
// started is a misuse (fake_platform.h), reported as a test failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/text.h"
#include "platform/video.h"

namespace fake {

using platform::Keystroke;
using platform::ScreenCell;
using platform::TextAttr;

// What the BIOS reports. resetScreen() gives a colour VGA in mode 3.
struct Adapter {
  uint8_t videoMode = 3;
  uint16_t columns = 80;         // BIOS word 0040:004A and INT 10h 0Fh
  uint16_t crtPort = 0x3D4;      // 3B4h for a monochrome controller
  uint8_t rowsMinusOne = 24;     // 0 where the BIOS keeps no row count
  uint8_t combinationAl = 0x1A;  // display combination: 1Ah supported
  uint8_t combinationBl = 0x08;  //   VGA with analog colour display
  uint8_t egaBh = 0;             // EGA information: BL 10h = no EGA
  uint8_t egaBl = 0x03;
  uint8_t egaCl = 0x09;
};

// A colour VGA with `rows` x `columns` cells, every cell a blank in 07h,
// cursor at (0, 0) with scan lines 6-7, no keys queued, the display not
// started.
void resetScreen(uint16_t rows = 25, uint16_t columns = 80);
// Whether the display is taken over (between startVideo() and stopVideo()),
// and how often it was taken over since resetScreen().
bool videoStarted();
int videoStarts();
// Replaces the BIOS answers (the video memory stays as it is).
void setAdapter(const Adapter& adapter);
const Adapter& adapter();
// Whether the screen says it can change its size
// (platform::screenSizeCanChange): off after resetScreen(), as on DOS.
void useResizableScreen(bool on);
// The display is resized, as a Linux terminal can be (a misuse unless
// useResizableScreen(true) came before): the notice of it
// (character 0, scan code FFh) is queued as a key press after the keys
// queued so far. Once the program has taken that notice, the next
// adoptNewScreenSize() gives the screen `rows` x `columns` cells (the BIOS
// fields say so), each cell inside both sizes kept at its row and column,
// the others blank in 07h; until then the screen keeps its size. A notice
// queued with pushKey() brings no new size.
void resizeScreen(uint16_t rows, uint16_t columns);
// How often the program adopted a new size since resetScreen().
int sizeAdoptions();

// ---- The end of a pager's run (platform/screen_end.h) ----------------------
// After resetScreen(): the main screen not asked for, no rows written.
bool mainScreenAsked();
// The rows written as text, each without its trailing blanks, and the
// attribute they were told is plain.
const std::vector<std::string>& rowsWrittenAsText();
platform::TextAttr rowsWrittenPlainAttr();

// ---- Video memory ----------------------------------------------------------
// Cell (row, column), 0-based, as the screen's columns lay them out.
ScreenCell cellAt(uint16_t row, uint16_t column);
// The characters of one row, as a string of `columns` bytes.
std::string rowText(uint16_t row);
// Cell (row, column) as a cell of UTF-8 text: its PC character, and what it
// shows instead when it was written from UTF-8 text (zero otherwise).
platform::TextCell textCellAt(uint16_t row, uint16_t column);
// Every cell of the screen set to `cell`.
void fillScreen(ScreenCell cell);
// Writes that landed at or beyond rows x columns, where the screen ends.
int writesOutsideScreen();
// The segment and retrace rule chosen at start-up (B800h, no waiting until
// then).
uint16_t videoSegment();
bool retraceWaitOn();

// ---- BIOS calls ------------------------------------------------------------
struct Cursor {
  uint8_t startLine;
  uint8_t endLine;
  uint8_t row;
  uint8_t column;
};
Cursor cursor();
void setCursor(const Cursor& cursor);
int scrollClearCount();
// How often the program asked for the whole screen to be sent anew
// (platform::repaintDisplay).
int displayRepaints();
// AL of the last cursor shape call (INT 10h function 01h); -1 before one.
int lastCursorShapeMode();

// ---- Text ------------------------------------------------------------------
// How text is shown (platform/text.h): resetScreen() gives the PC's way,
// teletype line ends and no UTF-8; a test sets the Linux conventions here.
void setTextConventions(const platform::TextConventions& conventions);
// The widths characterWidth() gives are a few ranges, enough for the tests
// and written out in fake_text.cpp (not the full Unicode table): the C0 and
// C1 controls -1; combining diacritical marks U+0300-036F, U+200B-200F,
// U+FE00-FE0F and U+FEFF 0; Hangul jamo U+1100-115F, CJK U+2E80-A4CF,
// Hangul U+AC00-D7A3, U+F900-FAFF, fullwidth forms U+FF00-FF60 and
// U+FFE0-FFE6, emoji U+1F300-1F64F and U+20000-3FFFD 2; everything else 1.

// ---- Keyboard --------------------------------------------------------------
void pushKey(uint8_t character, uint8_t scanCode);
// Each byte of `text` as an ordinary key (scan code 0).
void pushText(const std::string& text);
// A character beyond the PC set, as a UTF-8 terminal delivers it (character
// 0, scan code kUnicodeCharacterScanCode; typedCharacter() gives it once
// taken).
void pushCharacter(uint32_t unicode);
int keysQueued();
// The cursor as it stood each time a key was taken from the queue, oldest
// first (where a program waiting for a key would show it).
const std::vector<Cursor>& cursorsAtKeys();
// Called each time a key is about to be taken from the queue (the program
// is waiting for it), with the number of keys taken so far.
void onKeyTaken(std::function<void(int keysTaken)> hook);
// Called when a poll finds no key waiting, with the count of such polls so
// far (1 for the first); keys it pushes are found by that same poll. A poll
// that follows a pause of the program (pauseBriefly(), as a timed wait such
// as a message's pause makes between its polls) is not an idle one: the
// program is busy waiting its time, not idling in a loop, and the hook is
// not called.
void onIdlePoll(std::function<void(int idlePolls)> hook);
int idlePolls();
// takeKeystroke() with nothing queued, where the program would wait for
// ever, is a misuse; the fake then delivers Esc (character 27, scan code 1),
// which ends every wait for a key of the viewer.

}  // namespace fake
