// Types shared by both programs and every platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

// A key as the programs see it: an ordinary key gives its character code
// (1 to 255); an extended key, whose character code is 0, gives minus its
// PC BIOS scan code; 0 means no key is waiting (Ctrl-Break also reads as 0).
using KeyCode = int16_t;

// Colour attribute of a text cell in the PC scheme: bits 0-3 foreground,
// bits 4-6 background, bit 7 blink or bright background.
using TextAttr = uint8_t;

// One character position of the text screen: the character code, then its
// attribute, in the order PC video memory holds them.
struct ScreenCell {
  uint8_t character;
  TextAttr attr;
};

// One key press as the PC keyboard service delivers it.
struct Keystroke {
  uint8_t character;
  uint8_t scanCode;
};

// The key codes the programs act on.
namespace Key {
constexpr KeyCode None = 0;
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
constexpr KeyCode AltR = -19;
constexpr KeyCode AltC = -46;
constexpr KeyCode F2 = -60;
constexpr KeyCode Home = -71;
constexpr KeyCode Up = -72;
constexpr KeyCode PgUp = -73;
constexpr KeyCode KeypadMinus = -74;
constexpr KeyCode Left = -75;
constexpr KeyCode Keypad5 = -76;
constexpr KeyCode Right = -77;
constexpr KeyCode KeypadPlus = -78;
constexpr KeyCode End = -79;
constexpr KeyCode Down = -80;
constexpr KeyCode PgDn = -81;
constexpr KeyCode Ins = -82;
constexpr KeyCode Del = -83;
}  // namespace Key

// Attributes the programs use.
namespace Attr {
constexpr TextAttr Default = 0x07;      // light grey on black
constexpr TextAttr BlackOnGrey = 0x70;  // bars
constexpr TextAttr GreyOnBlue = 0x17;   // colour text window
constexpr TextAttr BrightWhite = 0x0F;  // monochrome text window
constexpr TextAttr WhiteOnRed = 0x4F;   // colour error messages
}  // namespace Attr
