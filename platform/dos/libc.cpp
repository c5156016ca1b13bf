// The four memory routines that g++ emits calls to even in freestanding code.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  char* to = static_cast<char*>(destination);
  const char* from = static_cast<const char*>(source);
  while (count-- > 0) *to++ = *from++;
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  char* to = static_cast<char*>(destination);
  const char* from = static_cast<const char*>(source);
  if (to < from) {
    while (count-- > 0) *to++ = *from++;
  } else {
    to += count;
    from += count;
    while (count-- > 0) *--to = *--from;
  }
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  char* to = static_cast<char*>(destination);
  while (count-- > 0) *to++ = static_cast<char>(value);
  return destination;
}

int memcmp(const void* left, const void* right, size_t count) {
  const unsigned char* a = static_cast<const unsigned char*>(left);
  const unsigned char* b = static_cast<const unsigned char*>(right);
  for (; count > 0; --count, ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
