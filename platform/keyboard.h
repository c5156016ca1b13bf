// The PC keyboard service (INT 16h), standard functions only: the enhanced
// functions would deliver keys (F11, F12, the grey keys' own codes) that the
// programs must never see.
//
// Keys are read between startVideo() and stopVideo() (video.h): on Linux
// they come from the terminal the video takes over.
#pragma once

#include <cstdint>

namespace platform {

// One key press as the PC keyboard service delivers it: the character code
// (0 for an extended key) and the scan code.
struct Keystroke {
  uint8_t character;
  uint8_t scanCode;
};

// The key press that says the screen can change its size: character 0 with
// scan code FFh, which no PC keyboard sends (the scan codes of the standard
// service end far below it). The Linux terminal delivers it, ahead of any
// key, when the terminal has been resized to a size that gives the screen
// other dimensions; the screen keeps its size until the program calls
// adoptNewScreenSize() (video.h). DOS never delivers it, as a PC text mode
// does not change under the program; there screenSizeCanChange() (video.h)
// is false and the programs do not look for it.
constexpr uint8_t kScreenSizeChangedScanCode = 0xFF;

// A character beyond the PC character set, typed at a terminal that sends
// UTF-8 (Linux): character 0 with scan code FEh, which no PC keyboard
// sends; typedCharacter() tells which character it was. Only characters
// that take one cell on the screen come so; DOS never delivers it.
constexpr uint8_t kUnicodeCharacterScanCode = 0xFE;

// The Unicode character of the last key press taken with scan code
// kUnicodeCharacterScanCode (0 before the first). Only where text may be
// UTF-8 (platform/text.h): the DOS build has no definition of it.
uint32_t typedCharacter();

// The key press that the first bytes of `text` (`length` of them, at least
// one) make when typed at the terminal, read as the terminal's own bytes
// are (UTF-8 or not): the bytes it takes (at least one), the key (character
// 0 with scan code 0 where they make no key that is delivered) and, for a
// key with scan code kUnicodeCharacterScanCode, its character in
// `unicode`. Only where text may be UTF-8, once the screen is started: the
// DOS build has no definition of it.
uint16_t keystrokeOfTypedText(const char* text, uint16_t length, Keystroke& key, uint32_t& unicode);

// Function 01h: whether a key press waits; it stays in the queue. A poll
// that finds nothing gives the processor away where the platform can, so
// that a polling loop does not burn a core: DOS releases the time slice to
// a multitasking host (INT 2Fh AX=1680h, from DOS 3 on); Linux waits on the
// terminal up to 50 ms for a key, and a key ends the wait at once.
bool keystrokeWaiting();
// Function 00h: waits for a key press and takes it from the queue.
Keystroke takeKeystroke();

}  // namespace platform
