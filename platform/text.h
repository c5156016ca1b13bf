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
// characterWidth(), writeVideoTextCells(), readVideoCharacter() and
// pcCharacterUnicode() exist only where UTF-8 can be shown: the DOS build never calls them and has no definition of
// them (its programs would not link if it did).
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
  // The formatting in the text is drawn as what it asks for, as a pager
  // does: overstrike (bold, underline) and the colours and attributes of
  // SGR escape sequences (viewer/engine/formatting.h); other escapes show
  // as marks. Without utf8 as well: every byte then shows its PC sign.
  bool formatting = false;
};

// The cells a Unicode character takes on the screen: 1, 2 for a wide
// character, 0 for a character drawn over the one before it (a combining
// mark, a zero-width space or joiner), -1 for one that cannot be shown.
int8_t characterWidth(uint32_t unicode);

// The combining marks a cell can draw over its character; more are dropped.
constexpr uint8_t kMarksPerCell = 2;
// TextCell::unicode of the right-hand cell of a wide character.
constexpr uint32_t kRightHalf = 0xFFFFFFFF;

// How formatting in the text asks a cell to be drawn, over the cell's
// attribute. A colour is kDefaultColour (the attribute's own), a palette
// colour (kPaletteColour | 0 to 255: 0-7 the ANSI colours, 8-15 their
// bright forms, then the 6 x 6 x 6 cube and the greys) or a direct one
// (kDirectColour | 0xRRGGBB). Zero: the attribute alone.
constexpr uint32_t kDefaultColour = 0;
constexpr uint32_t kPaletteColour = 0x01000000;
constexpr uint32_t kDirectColour = 0x02000000;
enum StyleFlag : uint32_t {
  kStyleBold = 1,
  kStyleDim = 2,
  kStyleItalic = 4,
  kStyleUnderline = 8,
  kStyleBlink = 16,
  kStyleReverse = 32,
};
struct CellStyle {
  uint32_t foreground;
  uint32_t background;
  uint32_t flags;  // StyleFlag bits
};

// A cell of a window row drawn from UTF-8 text: a PC character (shown with
// its sign, as every cell of a byte row), or a Unicode character, or the
// right-hand cell of the wide character to its left; in the first two the
// marks drawn over it. A zero-initialised cell is a blank (PC code 0).
struct TextCell {
  uint32_t unicode;               // 0: the PC character pcCode; kRightHalf; or a Unicode character
  uint32_t marks[kMarksPerCell];  // Unicode combining marks, 0 where none
  uint8_t pcCode;                 // the PC character when unicode is 0
  CellStyle style;                // what the text's formatting asks for
};

// Writes `count` cells of a row into consecutive cells of page 0 from
// `index`, each with `attr`, like writeVideoText() (video.h). Reading such
// a cell back gives its pcCode as the character. A later writeVideoAttr()
// on a cell drops its style: the attribute written decides its look.
void writeVideoTextCells(uint16_t index, const TextCell* cells, uint16_t count, uint8_t attr);

// The character a cell of page 0 shows, as Unicode: the Unicode character
// of a cell written from UTF-8 text, kRightHalf, or the character of its PC
// code's sign (pcCharacterUnicode).
uint32_t readVideoCharacter(uint16_t index);

// The Unicode character that shows PC character code `code` (code page
// 437; 0 shows as a blank, U+0020).
uint32_t pcCharacterUnicode(uint8_t code);

}  // namespace platform

// The target's choice: textConventions().
#include "platform_text.h"
