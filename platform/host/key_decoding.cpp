// Terminal bytes to PC key presses. See key_decoding.h for the choices.
#include "platform/host/key_decoding.h"

#include <wchar.h>

#include "platform/host/cell_rendering.h"

namespace host {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kLongestSequence = 32;  // anything longer is garbage

// ---- The key map, as data ----------------------------------------------------

// PC scan codes of the US keyboard for the characters 20h to 7Eh.
constexpr uint8_t kPrintableScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0123456789:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @ABCDEFGHIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // PQRSTUVWXYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `abcdefghijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // pqrstuvwxyz{|}~
};

// Control characters 00h-1Fh whose PC key press is not Ctrl with a letter
// (01h-1Ah otherwise give the letter's scan code). Esc is decoded apart.
struct ControlKey {
  uint8_t byte;
  platform::Keystroke key;
};
constexpr ControlKey kControlKeys[] = {
    {0x00, {0x00, 0x03}},  // Ctrl-@ (Ctrl-2 on the PC)
    {0x03, {0x00, 0x00}},  // Ctrl-C stands for Ctrl-Break
    {0x08, {0x08, 0x0E}},  // Backspace
    {0x09, {0x09, 0x0F}},  // Tab
    {0x0A, {0x0A, 0x24}},  // Ctrl-J (Ctrl-Enter)
    {0x0D, {0x0D, 0x1C}},  // Enter
    {0x1C, {0x1C, 0x2B}},  // Ctrl-backslash
    {0x1D, {0x1D, 0x1B}},  // Ctrl-]
    {0x1E, {0x1E, 0x07}},  // Ctrl-^ (Ctrl-6)
    {0x1F, {0x1F, 0x0C}},  // Ctrl-_ (Ctrl-minus)
    {0x7F, {0x08, 0x0E}},  // DEL, what most terminals send for Backspace
};

// The keys that arrive as escape sequences, and the PC scan code of each
// with no modifier, Shift, Ctrl and Alt; 0 where the PC service delivers
// nothing for that combination.
enum class Special : uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  Keypad5,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  BackTab,
  None,
};
struct SpecialCodes {
  uint8_t plain, shift, ctrl, alt;
};
constexpr SpecialCodes kSpecialCodes[] = {
    {72, 72, 0, 0},    {80, 80, 0, 0},     {77, 77, 116, 0},   {75, 75, 115, 0},  // Up Down Right Left
    {71, 71, 119, 0},  {79, 79, 117, 0},   {73, 73, 132, 0},   {81, 81, 118, 0},  // Home End PgUp PgDn
    {82, 82, 0, 0},    {83, 83, 0, 0},     {76, 76, 0, 0},                        // Ins Del keypad 5
    {59, 84, 94, 104}, {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},  {63, 88, 98, 108},   // F1-F5
    {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111}, {67, 92, 102, 112}, {68, 93, 103, 113},  // F6-F10
    {0, 0, 0, 0},      {0, 0, 0, 0},  // F11 F12: enhanced keyboards only
    {15, 15, 0, 0},                   // Shift-Tab
};

// The number in "CSI n ~" (and rxvt's "CSI n ^", "CSI n $", "CSI n @").
struct NumberedKey {
  uint8_t number;
  Special key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, Special::Home}, {2, Special::Ins},  {3, Special::Del},  {4, Special::End},  {5, Special::PgUp},
    {6, Special::PgDn}, {7, Special::Home}, {8, Special::End},  {11, Special::F1},  {12, Special::F2},
    {13, Special::F3},  {14, Special::F4},  {15, Special::F5},  {17, Special::F6},  {18, Special::F7},
    {19, Special::F8},  {20, Special::F9},  {21, Special::F10}, {23, Special::F11}, {24, Special::F12},
};

// The final letter of "CSI [1;m] X" and "SS3 X".
struct LetterKey {
  uint8_t letter;
  Special key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Special::Up},  {'B', Special::Down},    {'C', Special::Right},   {'D', Special::Left}, {'H', Special::Home},
    {'F', Special::End}, {'E', Special::Keypad5}, {'G', Special::Keypad5}, {'P', Special::F1},   {'Q', Special::F2},
    {'R', Special::F3},  {'S', Special::F4},      {'Z', Special::BackTab},
};

// The keypad in application mode ("SS3 x"): characters with the keypad's
// scan codes.
struct KeypadKey {
  uint8_t letter;
  platform::Keystroke key;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'j', {'*', 0x37}}, {'k', {'+', 0x4E}},  {'m', {'-', 0x4A}}, {'n', {'.', 0x53}},
    {'o', {'/', 0x35}}, {'M', {0x0D, 0x1C}}, {'p', {'0', 0x52}}, {'q', {'1', 0x4F}},
    {'r', {'2', 0x50}}, {'s', {'3', 0x51}},  {'t', {'4', 0x4B}}, {'u', {'5', 0x4C}},
    {'v', {'6', 0x4D}}, {'w', {'7', 0x47}},  {'x', {'8', 0x48}}, {'y', {'9', 0x49}},
};

// Alt with a digit, '-' or '=' (the PC's codes 78h-83h).
constexpr char kAltRow[] = "1234567890-=";
constexpr uint8_t kAltRowFirstScanCode = 0x78;

// ---- Modifiers ---------------------------------------------------------------

// Bits of xterm's modifier parameter minus one.
constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The key press of a special key with modifiers; character 0 always.
DecodedKey specialKey(Special key, uint8_t modifiers, uint8_t length) {
  const SpecialCodes& codes = kSpecialCodes[static_cast<uint8_t>(key)];
  uint8_t scanCode = codes.plain;
  if (modifiers & (kAlt | kMeta))
    scanCode = codes.alt;
  else if (modifiers & kCtrl)
    scanCode = codes.ctrl;
  else if (modifiers & kShift)
    scanCode = codes.shift;
  if (scanCode == 0) return DecodedKey{KeyDecode::Dropped, length, {0, 0}};
  return DecodedKey{KeyDecode::Key, length, {0, scanCode}};
}

DecodedKey key(uint8_t length, uint8_t character, uint8_t scanCode) {
  return DecodedKey{KeyDecode::Key, length, {character, scanCode}};
}
DecodedKey dropped(uint8_t length) { return DecodedKey{KeyDecode::Dropped, length, {0, 0}}; }
DecodedKey incomplete() { return DecodedKey{KeyDecode::Incomplete, 0, {0, 0}}; }

uint8_t scanCodeOfLetter(uint8_t letter) { return kPrintableScanCodes[(letter | 0x20) - 0x20]; }
bool isLetter(uint8_t byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

// ---- Escape sequences --------------------------------------------------------

// The parts of "CSI params intermediates final" or "SS3 [digits] final".
struct Sequence {
  uint16_t params[4];
  uint8_t paramCount;
  uint8_t final;
  uint8_t length;  // bytes from the ESC to the final, both included
};

// Reads the parameters and the final byte from `start`: Incomplete when
// the bytes end first, Malformed on a byte no sequence holds. An rxvt "$"
// right after the numbers ends the sequence.
enum class SequenceRead { Complete, Incomplete, Malformed };
SequenceRead readSequence(const uint8_t* bytes, size_t count, size_t start, Sequence& sequence) {
  sequence = Sequence{{0, 0, 0, 0}, 0, 0, 0};
  bool inNumber = false;
  for (size_t i = start; i < count; ++i) {
    if (i >= kLongestSequence) return SequenceRead::Malformed;
    const uint8_t byte = bytes[i];
    if (byte >= '0' && byte <= '9') {
      if (!inNumber && sequence.paramCount < 4) ++sequence.paramCount;
      inNumber = true;
      uint16_t& param = sequence.params[sequence.paramCount - 1];
      if (param < 1000) param = static_cast<uint16_t>(param * 10 + (byte - '0'));
    } else if (byte == ';') {
      if (!inNumber && sequence.paramCount < 4) ++sequence.paramCount;
      inNumber = false;
    } else if (byte >= 0x3C && byte <= 0x3F) {
      // private markers such as '<' or '?': part of the parameters
    } else if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') {
      sequence.final = byte;
      sequence.length = static_cast<uint8_t>(i + 1);
      return SequenceRead::Complete;
    } else if (byte < 0x20 || byte > 0x7E) {
      return SequenceRead::Malformed;
    }
  }
  return SequenceRead::Incomplete;
}

uint8_t xtermModifiers(uint16_t param) { return param >= 2 && param <= 16 ? static_cast<uint8_t>(param - 1) : 0; }

Special letterKey(uint8_t letter) {
  for (const LetterKey& entry : kLetterKeys)
    if (entry.letter == letter) return entry.key;
  return Special::None;
}

Special numberedKey(uint16_t number) {
  for (const NumberedKey& entry : kNumberedKeys)
    if (entry.number == number) return entry.key;
  return Special::None;
}

DecodedKey decodeCsi(const Sequence& sequence, uint8_t extraModifiers) {
  const uint8_t length = sequence.length;
  Special special = Special::None;
  uint8_t modifiers = extraModifiers;
  switch (sequence.final) {
    case '~':
    case '^':
    case '@':
    case '$':
      if (sequence.paramCount == 0) return dropped(length);
      special = numberedKey(sequence.params[0]);
      if (sequence.paramCount >= 2) modifiers |= xtermModifiers(sequence.params[1]);
      if (sequence.final == '^') modifiers |= kCtrl;
      if (sequence.final == '@') modifiers |= kCtrl | kShift;
      if (sequence.final == '$') modifiers |= kShift;
      break;
    case 'a':  // rxvt: Shift with an arrow
    case 'b':
    case 'c':
    case 'd':
      special = letterKey(static_cast<uint8_t>(sequence.final - 'a' + 'A'));
      modifiers |= kShift;
      break;
    default:
      special = letterKey(sequence.final);
      if (sequence.paramCount >= 2) modifiers |= xtermModifiers(sequence.params[1]);
      break;
  }
  if (special == Special::None) return dropped(length);
  return specialKey(special, modifiers, length);
}

DecodedKey decodeSs3(const Sequence& sequence, uint8_t extraModifiers) {
  const uint8_t length = sequence.length;
  uint8_t modifiers = extraModifiers;
  if (sequence.paramCount >= 1) modifiers |= xtermModifiers(sequence.params[sequence.paramCount - 1]);
  const uint8_t final = sequence.final;
  if (final >= 'a' && final <= 'd')  // rxvt: Ctrl with an arrow
    return specialKey(letterKey(static_cast<uint8_t>(final - 'a' + 'A')), modifiers | kCtrl, length);
  for (const KeypadKey& entry : kKeypadKeys)
    if (entry.letter == final)
      return modifiers == 0 ? key(length, entry.key.character, entry.key.scanCode) : dropped(length);
  const Special special = letterKey(final);
  if (special == Special::None || special == Special::BackTab) return dropped(length);
  return specialKey(special, modifiers, length);
}

// An escape sequence starting at bytes[start] (the ESC), with `extra`
// modifiers from an Alt prefix.
DecodedKey decodeSequence(const uint8_t* bytes, size_t count, size_t start, uint8_t extra, bool noMoreBytes) {
  const uint8_t introducer = bytes[start + 1];
  // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (introducer == '[' && count > start + 2 && bytes[start + 2] == '[') {
    if (count <= start + 3) return noMoreBytes ? dropped(static_cast<uint8_t>(count)) : incomplete();
    const uint8_t letter = bytes[start + 3];
    const uint8_t length = static_cast<uint8_t>(start + 4);
    if (letter < 'A' || letter > 'E') return dropped(length);
    return specialKey(static_cast<Special>(static_cast<uint8_t>(Special::F1) + (letter - 'A')), extra, length);
  }
  Sequence sequence;
  switch (readSequence(bytes, count, start + 2, sequence)) {
    case SequenceRead::Incomplete:
      if (!noMoreBytes) return incomplete();
      return dropped(static_cast<uint8_t>(count < kLongestSequence ? count : kLongestSequence));
    case SequenceRead::Malformed:
      return dropped(static_cast<uint8_t>(start + 2));
    case SequenceRead::Complete:
      break;
  }
  return introducer == '[' ? decodeCsi(sequence, extra) : decodeSs3(sequence, extra);
}

// Esc, Alt with a key, or an escape sequence.
DecodedKey decodeEscape(const uint8_t* bytes, size_t count, bool noMoreBytes) {
  if (count == 1) return noMoreBytes ? key(1, kEsc, 0x01) : incomplete();
  const uint8_t next = bytes[1];
  if (next == '[' || next == 'O') {
    if (count == 2) {
      if (!noMoreBytes) return incomplete();
      return next == 'O' ? key(2, 0, scanCodeOfLetter('O')) : dropped(2);  // Alt-O; Alt-[ is not a PC key
    }
    return decodeSequence(bytes, count, 0, 0, noMoreBytes);
  }
  if (next == kEsc) {
    // Esc before an escape sequence: that key with Alt. Otherwise the
    // first Esc stands alone.
    if (count == 2) return noMoreBytes ? key(1, kEsc, 0x01) : incomplete();
    if (bytes[2] != '[' && bytes[2] != 'O') return key(1, kEsc, 0x01);
    if (count == 3) return noMoreBytes ? key(1, kEsc, 0x01) : incomplete();
    return decodeSequence(bytes, count, 1, kAlt, noMoreBytes);
  }
  if (isLetter(next)) return key(2, 0, scanCodeOfLetter(next));
  for (uint8_t i = 0; kAltRow[i] != '\0'; ++i)
    if (static_cast<uint8_t>(kAltRow[i]) == next) return key(2, 0, static_cast<uint8_t>(kAltRowFirstScanCode + i));
  if (next >= 0x80) return key(1, kEsc, 0x01);  // a character beyond ASCII follows a plain Esc
  return dropped(2);                            // Alt with a key the PC does not deliver
}

// ---- Characters beyond ASCII -------------------------------------------------

DecodedKey decodeUtf8(const uint8_t* bytes, size_t count, bool noMoreBytes) {
  const uint8_t lead = bytes[0];
  uint8_t length;
  uint32_t codePoint;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return dropped(1);
  }
  for (uint8_t i = 1; i < length; ++i) {
    if (i >= count) return noMoreBytes ? dropped(static_cast<uint8_t>(count)) : incomplete();
    if ((bytes[i] & 0xC0) != 0x80) return dropped(i);
    codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
  }
  const int code = pcCodeOfUnicode(codePoint);
  if (code > 0) return key(length, static_cast<uint8_t>(code), 0);
  // Beyond the PC set: a character that takes one cell is delivered as
  // itself; a wide one, a combining mark or a control is dropped.
  if (codePoint < 0xA0 || wcwidth(static_cast<wchar_t>(codePoint)) != 1) return dropped(length);
  DecodedKey decoded = key(length, 0, platform::kUnicodeCharacterScanCode);
  decoded.unicode = codePoint;
  return decoded;
}

DecodedKey decodeLatin1(uint8_t byte) {
  const int code = byte >= 0xA0 ? pcCodeOfUnicode(byte) : -1;
  if (code <= 0) return dropped(1);
  return key(1, static_cast<uint8_t>(code), 0);
}

}  // namespace

DecodedKey decodeTerminalKey(const uint8_t* bytes, size_t count, bool utf8, bool noMoreBytes) {
  const uint8_t byte = bytes[0];
  if (byte == kEsc) return decodeEscape(bytes, count, noMoreBytes);
  for (const ControlKey& entry : kControlKeys)
    if (entry.byte == byte) return key(1, entry.key.character, entry.key.scanCode);
  if (byte >= 0x01 && byte <= 0x1A) return key(1, byte, scanCodeOfLetter(static_cast<uint8_t>('a' + byte - 1)));
  if (byte >= 0x20 && byte <= 0x7E) return key(1, byte, kPrintableScanCodes[byte - 0x20]);
  return utf8 ? decodeUtf8(bytes, count, noMoreBytes) : decodeLatin1(byte);
}

}  // namespace host
