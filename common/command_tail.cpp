/*
 * Narrows the tail from both ends with two pointers, then copies what lies between; in an
 * all-blank tail they meet, giving an empty string.
 */
#include "common/command_tail.h"

#include "common/ascii.h"

uint16_t trimCommandTail(const char* tail, uint16_t length, char* out, uint16_t capacity, bool upperCase) {
  const char* end = tail + length;
  while (tail != end && isCommandTailBlank(*tail)) ++tail;
  while (end != tail && isCommandTailBlank(end[-1])) --end;
  uint16_t count = 0;
  while (tail != end && count < capacity) {
    out[count++] = upperCase ? upperCaseByte(*tail) : *tail;
    ++tail;
  }
  out[count] = '\0';
  return count;
}
