// The glyph and colour maps of the terminal.
#include "platform/host/cell_rendering.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

using platform::TextAttr;

TEST(TerminalGlyphs, GlyphsOfTheControlCodesArrowsAndBoxes) {
  // The two glyphs expected for a code: the Unicode one and a single ASCII character in its place.
  // They can differ even for blanks: 0xFF gives U+00A0 but a plain space in ASCII.
  struct Case {
    uint8_t code;
    uint16_t unicode;
    char ascii;
  } cases[] = {{0, 0x0020, ' '},    {1, 0x263A, 'o'},    {7, 0x2022, '.'},    {13, 0x266A, 'd'},   {24, 0x2191, '^'},
               {25, 0x2193, 'v'},   {26, 0x2192, '>'},   {27, 0x2190, '<'},   {'A', 'A', 'A'},     {127, 0x2302, '^'},
               {0x80, 0x00C7, 'C'}, {0xB3, 0x2502, '|'}, {0xC4, 0x2500, '-'}, {0xC9, 0x2554, '+'}, {0xCD, 0x2550, '='},
               {0xDB, 0x2588, '#'}, {0xE1, 0x00DF, 'B'}, {0xFE, 0x25A0, '#'}, {0xFF, 0x00A0, ' '}};
  for (const Case& c : cases) {
    // The cast makes a failure print the code as a number, not as a raw character.
    EXPECT_EQ(pcGlyph(c.code).unicode, c.unicode) << int(c.code);
    EXPECT_EQ(pcGlyph(c.code).ascii, c.ascii) << int(c.code);
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) {
    const char ascii = pcGlyph(static_cast<uint8_t>(code)).ascii;
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << code;
  }
  // The way back from Unicode to a code. A character without one gives -1, so the result must be
  // wider than a byte to stay distinct from 0xFF.
  EXPECT_EQ(pcCodeOfUnicode(0x2191), 24);
  EXPECT_EQ(pcCodeOfUnicode(0x00A0), 0xFF);
  EXPECT_EQ(pcCodeOfUnicode(0x20AC), -1);
}

// Bits 0-2 hold the foreground, bit 3 bright, bits 4-6 the background, bit 7 blink. ANSI swaps red
// and blue, so bits 0 and 2 of each colour change places: 0x1E has foreground 6, which becomes 3,
// bright, and background 1, which becomes 4.
TEST(TerminalGlyphs, AttributesBecomeAnsiColours) {
  struct Case {
    TextAttr attr;
    uint8_t foreground, background;
    bool bright, blink;
  } cases[] = {{0x07, 7, 0, false, false}, {0x17, 7, 4, false, false}, {0x70, 0, 7, false, false},
               {0x4F, 7, 1, true, false},  {0x1E, 3, 4, true, false},  {0x2A, 2, 2, true, false},
               {0x63, 6, 3, false, false}, {0x5D, 5, 5, true, false},  {0xCA, 2, 1, true, true},
               {0x80, 0, 0, false, true}};
  for (const Case& c : cases) {
    const TerminalColours colours = terminalColours(c.attr);
    EXPECT_EQ(colours.foreground, c.foreground) << int(c.attr);
    EXPECT_EQ(colours.background, c.background) << int(c.attr);
    EXPECT_EQ(colours.bright, c.bright) << int(c.attr);
    EXPECT_EQ(colours.blink, c.blink) << int(c.attr);
  }
}

// The colours formatting asks for, on terminals of 8, 16, 256 and 2^24
// colours: each as itself where there is room, else the nearest.
TEST(TerminalGlyphs, StyleColoursBecomeTheNearestTheTerminalHas) {
  using platform::kDirectColour;
  using platform::kPaletteColour;
  // An index from 16 to 231 is 16 + 36r + 6g + b with levels 0 to 5, so 0xFF8700 is 16 + 180 + 12
  // = 208. The greys from 232 rise by 10 from 8, so 0x808080 (128) is 232 + 12 = 244.
  struct Case {
    const char* what;
    uint32_t colour;
    int colours;
    // -1 stands for the default colour, which keeps it apart from colour 0.
    int expected;
  } cases[] = {
      {"the default colour", platform::kDefaultColour, 256, -1},
      {"an ANSI colour", kPaletteColour | 3, 8, 3},
      {"a bright one on 8 colours: its plain colour", kPaletteColour | 11, 8, 3},
      {"a bright one on 16", kPaletteColour | 11, 16, 11},
      {"a 256-colour index on 256", kPaletteColour | 196, 256, 196},
      {"a 256-colour red on 16: bright red", kPaletteColour | 196, 16, 9},
      {"a grey of the 256 on 8: black or white", kPaletteColour | 250, 8, 7},
      {"direct red on 256: the cube's red", kDirectColour | 0xFF0000, 256, 196},
      {"direct grey on 256: a grey", kDirectColour | 0x808080, 256, 244},
      {"direct orange on 256", kDirectColour | 0xFF8700, 256, 208},
      {"direct green on 16", kDirectColour | 0x00FF00, 16, 10},
      {"direct colours as themselves", kDirectColour | 0x123456, 0x1000000, 0x123456},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalColourOf(c.colour, c.colours), c.expected) << c.what;
}

}  // namespace
