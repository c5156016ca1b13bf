// The four memory routines that g++ emits calls to even in freestanding code.
// The link-time optimisation inlines them where they are called, so they are
// written for speed in few bytes: copies and fills are string instructions,
// a copy four bytes a step (the tiny model keeps DS = ES, the direction flag
// clear and every address below 64 KiB, so the 16-bit SI, DI and CX
// suffice). Only a copy to a higher place that overlaps its source goes
// backwards, in a plain loop, so that the direction flag is never set for
// an interrupt handler to find.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  void* to = destination;
  size_t rest = count & 3;
  count >>= 2;
  asm volatile("rep movsl\n\tmovw %w3, %%cx\n\trep movsb"
               : "+D"(to), "+S"(source), "+c"(count), "+r"(rest)
               :
               : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  char* to = static_cast<char*>(destination);
  const char* from = static_cast<const char*>(source);
  if (to <= from || to >= from + count) return memcpy(destination, source, count);
  to += count;
  from += count;
  while (count-- > 0) *--to = *--from;
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  void* to = destination;
  asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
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
