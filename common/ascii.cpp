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

uint16_t formatDecimal(int32_t value, char* out) {
  // Work on the magnitude as unsigned so that the most negative value works.
  // Division by 10 in 32 bits only: the 16-bit target has no 64-bit divide.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[10];
  uint16_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  uint16_t length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  return length;
}
