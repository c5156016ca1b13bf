// Byte-string helpers used by both programs.
#pragma once

#include <cstdint>

// Upper-casing as both programs do it: only the bytes 'a' to 'z' change.
constexpr char upperCaseByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// Upper-cases `length` bytes of `text` in place.
void upperCaseText(char* text, uint16_t length);

// Length of a NUL-terminated byte string.
uint16_t textLength(const char* text);
// Length of a NUL-terminated byte string, looking at no more than `limit`
// bytes: `limit` when no NUL lies among them.
uint16_t textLengthUpTo(const char* text, uint16_t limit);

// Writes `value` in decimal (with a leading '-' when negative) into `out`,
// which must hold 11 bytes; returns the number of characters written. No
// terminator is written.
uint16_t formatDecimal(int32_t value, char* out);
// Writes `value` in decimal into `out`, which must hold 10 bytes; returns
// the number of characters written. No terminator is written.
uint16_t formatUnsignedDecimal(uint32_t value, char* out);
