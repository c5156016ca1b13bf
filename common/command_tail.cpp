#include "common/command_tail.h"

#include "common/ascii.h"

uint16_t trimCommandTail(const char* tail, uint16_t length, char* out, uint16_t capacity) {
  uint16_t first = 0;
  while (first < length && (tail[first] == ' ' || tail[first] == '\t')) ++first;
  uint16_t count = 0;
  while (first < length && count < capacity) out[count++] = upperCaseByte(tail[first++]);
  out[count] = '\0';
  return count;
}
