// The PC character set and colours on a terminal.
#pragma once

#include <cstdint>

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

}  // namespace host
