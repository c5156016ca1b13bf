// Every decision the screen services make about the display, as pure
// functions of what the hardware answered: the kind of adapter, where its
// video memory lies, whether cells wait for the CGA's retrace, whether it
// shows colour, and how many rows the screen and the clear have. Being pure,
// every combination can be checked without the hardware. The small ones are
// defined here, so that they cost no call on DOS.
#pragma once

#include <cstdint>

namespace viewer {

// The kind of display adapter. The values are the ones the viewer's
// documentation and the line editor's cursor rules use.
enum class DisplayClass : uint8_t {
  Monochrome = 1,
  Hercules = 2,
  Cga = 3,
  EgaMonochrome = 4,
  EgaColour = 5,
  VgaMonochrome = 6,
  VgaColour = 7,
  McgaMonochrome = 8,
  McgaColour = 9,
  EgaSwitchedColour = 10,
  VgaMonochromeOnColourPort = 11,
};

// What the display answered when it was asked, once, at start-up.
struct DisplayAnswers {
  bool monochromeController;  // the BIOS records CRT controller port 3B4h
  bool herculesToggleSeen;    // bit 7 of port 3BAh changed while it was read
  uint8_t combinationAl;      // display-combination query (INT 10h AX=1A00h)
  uint8_t combinationBl;      //   AL 1Ah where supported; BL the active display
  uint8_t egaBh;              // EGA information query (INT 10h AH=12h BL=10h)
  uint8_t egaBl;              //   answered when BL is no longer 10h
  uint8_t egaCl;              //   the switch settings
};

// Whether the BIOS's CRT controller base port (word at 0040:0063) is the
// monochrome one, 3B4h (only its low byte is looked at).
inline bool isMonochromeController(uint16_t crtControllerPort) {
  return static_cast<uint8_t>(crtControllerPort) == 0xB4;
}

// Whether the EGA information query answered: BL came back other than 10h.
inline bool egaQueryAnswered(uint8_t bl) { return bl != 0x10; }

// The display class, decided in this order: Hercules probe, display
// combination, EGA information, then monochrome adapter, CGA or MCGA.
DisplayClass classifyDisplay(const DisplayAnswers& answers);

// Everything decided once, at start-up, from the answers.
struct DisplayChoice {
  DisplayClass displayClass;
  uint16_t videoSegment;  // B000h with a monochrome controller, else B800h
  bool waitForRetrace;    // on a CGA only: each cell waits for the retrace
  bool egaAnswered;       // the EGA information query answered
};
inline DisplayChoice chooseDisplay(const DisplayAnswers& answers) {
  const DisplayClass displayClass = classifyDisplay(answers);
  return DisplayChoice{displayClass, static_cast<uint16_t>(answers.monochromeController ? 0xB000 : 0xB800),
                       displayClass == DisplayClass::Cga, egaQueryAnswered(answers.egaBl)};
}

// Whether `displayClass` shows colour while the BIOS reports `videoMode`.
bool showsColour(DisplayClass displayClass, uint8_t videoMode);

// The screen's row count. Only EGA-class and later BIOSes keep the rows-
// minus-one byte (0040:0084); MDA, CGA and Hercules BIOSes may leave
// anything there, so without an answer to the EGA query the screen has 25
// rows. With one, the byte plus 1, in 8 bits, raised to 25 when below.
inline uint16_t screenRowCount(bool egaAnswered, uint8_t rowsMinusOne) {
  const uint8_t rows = static_cast<uint8_t>(rowsMinusOne + 1);
  return egaAnswered && rows > 25 ? rows : 25;
}

// The last row (0-based) the full-screen clear blanks: where the EGA query
// answers, the BIOS rows-minus-one byte with no lower limit (a BIOS that
// reports 10 rows gets 11 rows cleared); otherwise row 24.
inline uint8_t clearedBottomRow(bool egaAnswered, uint8_t rowsMinusOne) { return egaAnswered ? rowsMinusOne : 24; }

}  // namespace viewer
