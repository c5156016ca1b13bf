// Terminal key input as PC keyboard service key presses.
//
// A terminal sends bytes: plain characters, control characters, UTF-8 and
// escape sequences. decodeTerminalKey() turns the first key in a run of
// bytes into the Keystroke the standard PC keyboard service (INT 16h
// function 00h) would deliver for the same key, with the PC scan code of a
// US keyboard. Keys that service never delivers (F11, F12, Ctrl or Alt with
// a cursor key other than the PC's own Ctrl combinations, unknown sequences)
// are consumed and dropped.
//
// Choices made for a terminal:
// - Ctrl-C (byte 03h, the terminal's interrupt key) stands for Ctrl-Break:
//   character 0, scan code 0. The terminal is in raw mode, so it raises no
//   signal.
// - Esc alone is Esc; Esc followed by a letter, digit, '-' or '=' is Alt
//   with that key; Esc before an escape sequence adds Alt to that key.
// - DEL (7Fh) and ^H (08h) are Backspace; ^I is Tab, ^M Enter, ^J Ctrl-Enter.
// - Shift with a cursor key gives the plain cursor key; Ctrl with Left,
//   Right, Home, End, PgUp or PgDn gives the PC's Ctrl code; Shift, Ctrl and
//   Alt with F1-F10 give the PC's codes (Alt before Ctrl before Shift).
// - The keypad's 5 (where the terminal sends a code for it) is scan code 4Ch
//   with character 0; the keypad's minus, plus, star, slash, digits and
//   Enter in application mode are those characters with the keypad's scan
//   codes.
// - Characters beyond ASCII are taken as UTF-8 (or as Latin-1 bytes on a
//   terminal without UTF-8) and delivered as their PC code with scan code 0,
//   as the PC delivers a character typed with Alt and the keypad; characters
//   the PC set lacks are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"

namespace host {

enum class KeyDecode : uint8_t {
  Key,         // `key` holds a key press made of `length` bytes
  Dropped,     // `length` bytes made a key that is never delivered
  Incomplete,  // the bytes may be the start of a longer sequence
};

struct DecodedKey {
  KeyDecode result;
  uint8_t length;
  platform::Keystroke key;
  // A character beyond the PC set (key: 0, kUnicodeCharacterScanCode).
  uint32_t unicode = 0;
};

// Decodes the first key of `bytes` (count > 0). `noMoreBytes` says that no
// further bytes came within the escape delay: an incomplete sequence is then
// resolved (a lone Esc is Esc) instead of waiting. `utf8` tells how bytes
// from 80h up are read.
DecodedKey decodeTerminalKey(const uint8_t* bytes, size_t count, bool utf8, bool noMoreBytes);

}  // namespace host
