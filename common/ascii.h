// Byte-string helpers used by both programs.
#pragma once

#include <cstdint>

// The control characters and blanks that text files and path files hold.
constexpr uint8_t kBackspace = 0x08;  // overstrike in formatted text
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEndOfFileMark = 0x1A;  // Ctrl-Z: ends the data of a DOS text file
constexpr uint8_t kEscape = 0x1B;         // starts an escape sequence
constexpr uint8_t kSpace = 0x20;

// Upper-casing as both programs do it: only the bytes 'a' to 'z' change.
constexpr char upperCaseByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// Upper-cases `length` bytes of `text` in place.
void upperCaseText(char* text, uint16_t length);

// Length of a NUL-terminated byte string.
uint16_t textLength(const char* text);
// Length of a NUL-terminated byte string, looking at no more than `limit`
// bytes: `limit` when no NUL lies among them.
uint16_t textLengthUpTo(const char* text, uint16_t limit);

// Copies `length` bytes of `text` to `out`; returns `length`.
uint16_t putBytes(char* out, const char* text, uint16_t length);
// Copies the NUL-terminated `text` to `out` without its terminator;
// returns its length.
uint16_t putText(char* out, const char* text);
// Copies the NUL-terminated `from` to `to`, which holds `capacity` bytes
// (at least 1), cut to fit, with the terminator.
void copyText(char* to, const char* from, uint16_t capacity);

// Whether the first `length` bytes of `a` and `b` are the same.
bool sameBytes(const char* a, const char* b, uint16_t length);
// Whether the NUL-terminated `a` and `b` are the same.
bool sameText(const char* a, const char* b);

// Writes `value` in decimal (with a leading '-' when negative) into `out`,
// which must hold 11 bytes; returns the number of characters written. No
// terminator is written.
uint16_t formatDecimal(int32_t value, char* out);
// Writes `value` in decimal into `out`, which must hold 10 bytes; returns
// the number of characters written. No terminator is written.
uint16_t formatUnsignedDecimal(uint32_t value, char* out);

// The same for 64-bit values (the Linux target's line numbers), into 20
// bytes. Defined here, inline: the 16-bit target has no 64-bit divide, and
// as it never calls these it never emits them.
inline uint16_t formatUnsignedDecimal(uint64_t value, char* out) {
  char digits[20];
  uint16_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  uint16_t length = 0;
  while (count > 0) out[length++] = digits[--count];
  return length;
}
inline uint16_t formatDecimal(int64_t value, char* out) {
  // The magnitude as unsigned, so that the most negative value works too.
  if (value >= 0) return formatUnsignedDecimal(static_cast<uint64_t>(value), out);
  out[0] = '-';
  return static_cast<uint16_t>(1 + formatUnsignedDecimal(uint64_t{0} - static_cast<uint64_t>(value), out + 1));
}
