// The PC character set (code page 437) and colours on a terminal.
#include "platform/host/cell_rendering.h"

#include <stdlib.h>

namespace host {
namespace {

// Every code is a visible glyph on the PC, the control codes 0-31 and 127
// included; code 0 and 255 show as blanks. Each ASCII stand-in is the
// nearest plain character: accents dropped, box drawing as + - | =, shades
// and blocks as : % # and so on.
constexpr PcGlyph kGlyphs[256] = {
    {0x0020, ' '},  {0x263A, 'o'}, {0x263B, 'O'}, {0x2665, 'v'},
    {0x2666, '+'},  {0x2663, '%'}, {0x2660, '$'}, {0x2022, '.'},  // 00h
    {0x25D8, '#'},  {0x25CB, 'o'}, {0x25D9, '#'}, {0x2642, 'm'},
    {0x2640, 'f'},  {0x266A, 'd'}, {0x266B, 'd'}, {0x263C, '*'},  // 08h
    {0x25BA, '>'},  {0x25C4, '<'}, {0x2195, '|'}, {0x203C, '!'},
    {0x00B6, 'P'},  {0x00A7, 'S'}, {0x25AC, '_'}, {0x21A8, '|'},  // 10h
    {0x2191, '^'},  {0x2193, 'v'}, {0x2192, '>'}, {0x2190, '<'},
    {0x221F, 'L'},  {0x2194, '-'}, {0x25B2, '^'}, {0x25BC, 'v'},  // 18h
    {0x0020, ' '},  {0x0021, '!'}, {0x0022, '"'}, {0x0023, '#'},
    {0x0024, '$'},  {0x0025, '%'}, {0x0026, '&'}, {0x0027, '\''},  // 20h
    {0x0028, '('},  {0x0029, ')'}, {0x002A, '*'}, {0x002B, '+'},
    {0x002C, ','},  {0x002D, '-'}, {0x002E, '.'}, {0x002F, '/'},  // 28h
    {0x0030, '0'},  {0x0031, '1'}, {0x0032, '2'}, {0x0033, '3'},
    {0x0034, '4'},  {0x0035, '5'}, {0x0036, '6'}, {0x0037, '7'},  // 30h
    {0x0038, '8'},  {0x0039, '9'}, {0x003A, ':'}, {0x003B, ';'},
    {0x003C, '<'},  {0x003D, '='}, {0x003E, '>'}, {0x003F, '?'},  // 38h
    {0x0040, '@'},  {0x0041, 'A'}, {0x0042, 'B'}, {0x0043, 'C'},
    {0x0044, 'D'},  {0x0045, 'E'}, {0x0046, 'F'}, {0x0047, 'G'},  // 40h
    {0x0048, 'H'},  {0x0049, 'I'}, {0x004A, 'J'}, {0x004B, 'K'},
    {0x004C, 'L'},  {0x004D, 'M'}, {0x004E, 'N'}, {0x004F, 'O'},  // 48h
    {0x0050, 'P'},  {0x0051, 'Q'}, {0x0052, 'R'}, {0x0053, 'S'},
    {0x0054, 'T'},  {0x0055, 'U'}, {0x0056, 'V'}, {0x0057, 'W'},  // 50h
    {0x0058, 'X'},  {0x0059, 'Y'}, {0x005A, 'Z'}, {0x005B, '['},
    {0x005C, '\\'}, {0x005D, ']'}, {0x005E, '^'}, {0x005F, '_'},  // 58h
    {0x0060, '`'},  {0x0061, 'a'}, {0x0062, 'b'}, {0x0063, 'c'},
    {0x0064, 'd'},  {0x0065, 'e'}, {0x0066, 'f'}, {0x0067, 'g'},  // 60h
    {0x0068, 'h'},  {0x0069, 'i'}, {0x006A, 'j'}, {0x006B, 'k'},
    {0x006C, 'l'},  {0x006D, 'm'}, {0x006E, 'n'}, {0x006F, 'o'},  // 68h
    {0x0070, 'p'},  {0x0071, 'q'}, {0x0072, 'r'}, {0x0073, 's'},
    {0x0074, 't'},  {0x0075, 'u'}, {0x0076, 'v'}, {0x0077, 'w'},  // 70h
    {0x0078, 'x'},  {0x0079, 'y'}, {0x007A, 'z'}, {0x007B, '{'},
    {0x007C, '|'},  {0x007D, '}'}, {0x007E, '~'}, {0x2302, '^'},  // 78h
    {0x00C7, 'C'},  {0x00FC, 'u'}, {0x00E9, 'e'}, {0x00E2, 'a'},
    {0x00E4, 'a'},  {0x00E0, 'a'}, {0x00E5, 'a'}, {0x00E7, 'c'},  // 80h
    {0x00EA, 'e'},  {0x00EB, 'e'}, {0x00E8, 'e'}, {0x00EF, 'i'},
    {0x00EE, 'i'},  {0x00EC, 'i'}, {0x00C4, 'A'}, {0x00C5, 'A'},  // 88h
    {0x00C9, 'E'},  {0x00E6, 'e'}, {0x00C6, 'E'}, {0x00F4, 'o'},
    {0x00F6, 'o'},  {0x00F2, 'o'}, {0x00FB, 'u'}, {0x00F9, 'u'},  // 90h
    {0x00FF, 'y'},  {0x00D6, 'O'}, {0x00DC, 'U'}, {0x00A2, 'c'},
    {0x00A3, 'L'},  {0x00A5, 'Y'}, {0x20A7, 'P'}, {0x0192, 'f'},  // 98h
    {0x00E1, 'a'},  {0x00ED, 'i'}, {0x00F3, 'o'}, {0x00FA, 'u'},
    {0x00F1, 'n'},  {0x00D1, 'N'}, {0x00AA, 'a'}, {0x00BA, 'o'},  // A0h
    {0x00BF, '?'},  {0x2310, '-'}, {0x00AC, '-'}, {0x00BD, '2'},
    {0x00BC, '4'},  {0x00A1, '!'}, {0x00AB, '<'}, {0x00BB, '>'},  // A8h
    {0x2591, ':'},  {0x2592, '%'}, {0x2593, '#'}, {0x2502, '|'},
    {0x2524, '+'},  {0x2561, '+'}, {0x2562, '+'}, {0x2556, '+'},  // B0h
    {0x2555, '+'},  {0x2563, '+'}, {0x2551, '|'}, {0x2557, '+'},
    {0x255D, '+'},  {0x255C, '+'}, {0x255B, '+'}, {0x2510, '+'},  // B8h
    {0x2514, '+'},  {0x2534, '+'}, {0x252C, '+'}, {0x251C, '+'},
    {0x2500, '-'},  {0x253C, '+'}, {0x255E, '+'}, {0x255F, '+'},  // C0h
    {0x255A, '+'},  {0x2554, '+'}, {0x2569, '+'}, {0x2566, '+'},
    {0x2560, '+'},  {0x2550, '='}, {0x256C, '+'}, {0x2567, '+'},  // C8h
    {0x2568, '+'},  {0x2564, '+'}, {0x2565, '+'}, {0x2559, '+'},
    {0x2558, '+'},  {0x2552, '+'}, {0x2553, '+'}, {0x256B, '+'},  // D0h
    {0x256A, '+'},  {0x2518, '+'}, {0x250C, '+'}, {0x2588, '#'},
    {0x2584, '_'},  {0x258C, '|'}, {0x2590, '|'}, {0x2580, '-'},  // D8h
    {0x03B1, 'a'},  {0x00DF, 'B'}, {0x0393, 'G'}, {0x03C0, 'p'},
    {0x03A3, 'S'},  {0x03C3, 's'}, {0x00B5, 'u'}, {0x03C4, 't'},  // E0h
    {0x03A6, 'F'},  {0x0398, 'O'}, {0x03A9, 'W'}, {0x03B4, 'd'},
    {0x221E, '8'},  {0x03C6, 'f'}, {0x03B5, 'e'}, {0x2229, 'n'},  // E8h
    {0x2261, '='},  {0x00B1, '+'}, {0x2265, '>'}, {0x2264, '<'},
    {0x2320, '('},  {0x2321, ')'}, {0x00F7, '/'}, {0x2248, '~'},  // F0h
    {0x00B0, 'o'},  {0x2219, '.'}, {0x00B7, '.'}, {0x221A, 'V'},
    {0x207F, 'n'},  {0x00B2, '2'}, {0x25A0, '#'}, {0x00A0, ' '},  // F8h
};

// PC colour numbers (bit 0 blue, bit 1 green, bit 2 red) as ANSI ones (bit
// 0 red, bit 1 green, bit 2 blue).
constexpr uint8_t kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The usual red, green and blue of the 16 ANSI colours.
constexpr uint32_t kAnsiRgb[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                                   0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The levels of the 6 x 6 x 6 cube of the 256-colour palette.
constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = channel(a, shift) - channel(b, shift);
    sum += d * d;
  }
  return sum;
}

// The red, green and blue of a colour of the 256-colour palette.
uint32_t paletteRgb(int index) {
  if (index < 16) return kAnsiRgb[index];
  if (index >= 232) {
    const uint32_t grey = static_cast<uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = index - 16;
  return static_cast<uint32_t>(kCubeLevels[cube / 36]) << 16 | static_cast<uint32_t>(kCubeLevels[cube / 6 % 6]) << 8 |
         kCubeLevels[cube % 6];
}

// The nearest of the first `count` colours of the palette (8 or 16).
int nearestAnsi(uint32_t rgb, int count) {
  int best = 0;
  for (int index = 1; index < count; ++index)
    if (distance(rgb, paletteRgb(index)) < distance(rgb, paletteRgb(best))) best = index;
  return best;
}

// The nearest of the cube's and the greys' colours of the 256-colour
// palette: the nearest level of each channel, or the nearest grey.
int nearestOf256(uint32_t rgb) {
  int cube = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    int level = 0;
    for (int l = 1; l < 6; ++l)
      if (abs(channel(rgb, shift) - kCubeLevels[l]) < abs(channel(rgb, shift) - kCubeLevels[level])) level = l;
    cube = cube * 6 + level;
  }
  const int mean = (channel(rgb, 16) + channel(rgb, 8) + channel(rgb, 0)) / 3;
  int grey = mean < 8 ? 0 : (mean - 8 + 5) / 10;
  if (grey > 23) grey = 23;
  const int cubeIndex = 16 + cube;
  const int greyIndex = 232 + grey;
  return distance(rgb, paletteRgb(greyIndex)) < distance(rgb, paletteRgb(cubeIndex)) ? greyIndex : cubeIndex;
}

}  // namespace

int terminalColourOf(uint32_t colour, int colours) {
  if (colour == platform::kDefaultColour) return -1;
  const uint32_t value = colour & 0xFFFFFF;
  if ((colour & platform::kDirectColour) != 0) {
    if (colours >= 0x1000000) return static_cast<int>(value);
    if (colours >= 256) return nearestOf256(value);
    return nearestAnsi(value, colours >= 16 ? 16 : 8);
  }
  const int index = static_cast<int>(value & 0xFF);
  if (index < colours) return index;
  if (index < 16) return index & 7;
  return nearestAnsi(paletteRgb(index), colours >= 16 ? 16 : 8);
}

PcGlyph pcGlyph(uint8_t code) { return kGlyphs[code]; }

int pcCodeOfUnicode(uint32_t unicode) {
  if (unicode >= 0x20 && unicode < 0x7F) return static_cast<int>(unicode);
  for (int code = 1; code < 256; ++code)
    if (kGlyphs[code].unicode == unicode) return code;
  return -1;
}

TerminalColours terminalColours(platform::TextAttr attr) {
  return TerminalColours{kAnsiColour[attr & 0x07], kAnsiColour[(attr >> 4) & 0x07], (attr & 0x08) != 0,
                         (attr & 0x80) != 0};
}

}  // namespace host
