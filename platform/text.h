// How the target shows the text of a file in the browse window: what a line
// feed does, whether the bytes are UTF-8, and, where they are, the widths of
// the characters and the cells that hold them.
//
// DOS shows every byte as one cell with its PC sign, and a line feed goes
// down a row in the same column, as on a teletype. The Linux tolo follows
// Linux text: a line feed starts the next line at the first column, and
// with a UTF-8 locale each UTF-8 character is drawn as itself. The choice
// is each target's textConventions() (platform_text.h, in the target's own
// include folder): a constant on DOS, so the DOS build compiles the UTF-8
// drawing away; a function on Linux (the terminal's locale) and in the test
// fakes (set by the tests).
//
// characterWidth() and writeVideoTextCells() exist only where UTF-8 can be
// shown: the DOS build never calls them and has no definition of them (its
// programs would not link if it did).
#pragma once

#include <cstdint>

namespace platform {

// What a line feed of the file does on the screen.
enum class LineEnd : uint8_t {
  Teletype,  // down a row in the same column (a carriage return goes back)
  NewLine,   // down a row and back to the first column
};

struct TextConventions {
  LineEnd lineEnd;
  bool utf8;  // the screen shows Unicode characters: UTF-8 in a file is drawn as such
};

// The cells a Unicode character takes on the screen: 1, 2 for a wide
// character, 0 for a character drawn over the one before it (a combining
// mark, a zero-width space or joiner), -1 for one that cannot be shown.
int8_t characterWidth(uint32_t unicode);

// The combining marks a cell can draw over its character; more are dropped.
constexpr uint8_t kMarksPerCell = 2;
// TextCell::unicode of the right-hand cell of a wide character.
constexpr uint32_t kRightHalf = 0xFFFFFFFF;

// A cell of a window row drawn from UTF-8 text: a PC character (shown with
// its sign, as every cell of a byte row), or a Unicode character, or the
// right-hand cell of the wide character to its left; in the first two the
// marks drawn over it. A zero-initialised cell is a blank (PC code 0).
struct TextCell {
  uint32_t unicode;               // 0: the PC character pcCode; kRightHalf; or a Unicode character
  uint32_t marks[kMarksPerCell];  // Unicode combining marks, 0 where none
  uint8_t pcCode;                 // the PC character when unicode is 0
};

// Writes `count` cells of a row into consecutive cells of page 0 from
// `index`, each with `attr`, like writeVideoText() (video.h). Reading such
// a cell back gives its pcCode as the character.
void writeVideoTextCells(uint16_t index, const TextCell* cells, uint16_t count, uint8_t attr);

}  // namespace platform

// The target's choice: textConventions().
#include "platform_text.h"
