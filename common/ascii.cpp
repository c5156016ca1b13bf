/*
 * Plain byte loops over the caller's buffers, with no state kept between calls. The put and format
 * functions return the count written and add no NUL, so a caller can append the next piece at that
 * offset.
 */
#include "common/ascii.h"

void upperCaseText(char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) text[i] = upperCaseByte(text[i]);
}

uint16_t textLength(const char* text) {
  uint16_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

uint16_t textLengthUpTo(const char* text, uint16_t limit) {
  uint16_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

uint16_t putBytes(char* out, const char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) out[i] = text[i];
  return length;
}

uint16_t putText(char* out, const char* text) {
  uint16_t length = 0;
  for (; text[length] != '\0'; ++length) out[length] = text[length];
  return length;
}

void copyText(char* to, const char* from, uint16_t capacity) {
  uint16_t i = 0;
  // One byte stays free for the NUL: with capacity 4, "hello" becomes "hel".
  for (; from[i] != '\0' && i + 1 < capacity; ++i) to[i] = from[i];
  to[i] = '\0';
}

bool sameBytes(const char* a, const char* b, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool sameText(const char* a, const char* b) {
  // If b ends first, its NUL differs from *a and stops the loop, so neither text is read past its
  // end.
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

uint16_t formatDecimal(int32_t value, char* out) {
  // The magnitude as unsigned, so that the most negative value works too.
  if (value >= 0) return formatUnsignedDecimal(static_cast<uint32_t>(value), out);
  out[0] = '-';
  // For -5 the subtraction wraps to 5; the added 1 counts the sign.
  return static_cast<uint16_t>(1 + formatUnsignedDecimal(0u - static_cast<uint32_t>(value), out + 1));
}

uint16_t formatUnsignedDecimal(uint32_t value, char* out) {
  // Division by 10 in 32 bits only: the 16-bit target has no 64-bit divide.
  char digits[10];
  uint16_t count = 0;
  // The body runs once even for 0, which gives "0". Digits come out lowest first, 205 as 5, 0, 2,
  // so the copy below runs backwards.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  uint16_t length = 0;
  while (count > 0) out[length++] = digits[--count];
  return length;
}
