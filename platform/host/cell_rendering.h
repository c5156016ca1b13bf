// The PC character set and colours on a terminal.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "platform/video.h"

namespace host {

// How one PC character code is shown: its Unicode character, and a readable
// ASCII stand-in for terminals without UTF-8.
struct PcGlyph {
  uint16_t unicode;
  char ascii;
};
PcGlyph pcGlyph(uint8_t code);

// The PC character code shown as `unicode`, or -1 when the PC character set
// has none. Codes 32 to 126 map to themselves.
int pcCodeOfUnicode(uint32_t unicode);

// The terminal colours of a PC attribute: ANSI colour numbers 0-7 (black,
// red, green, yellow, blue, magenta, cyan, white) for the foreground and the
// background, whether the foreground is the bright one of its colour
// (attribute bit 3), and whether the cell blinks (bit 7: the PC's blink
// setting, which the BIOS chooses at every mode set).
struct TerminalColours {
  uint8_t foreground;
  uint8_t background;
  bool bright;
  bool blink;
};
TerminalColours terminalColours(platform::TextAttr attr);

// The colour number, in a terminal of `colours` colours, that shows a
// style's colour (platform::CellStyle): a palette colour as itself where
// the terminal has it, else its nearest among the colours there are (the
// 16 ANSI ones, or the 8 where there are fewer: a bright one as its plain
// colour); a direct colour as itself where the terminal takes direct
// colours (2^24 of them), else as the nearest of the 256-colour palette's
// cube and greys, or of the 16. -1 for kDefaultColour.
int terminalColourOf(uint32_t colour, int colours);

}  // namespace host
