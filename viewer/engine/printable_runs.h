// Runs of printable ASCII in a run of bytes: the characters of one cell
// that act on nothing, which rows of wrapped text fill a byte a cell (the
// row renderer's walk, and the line index's plain stretches).
#pragma once

#include <cstdint>

#include "platform_limits.h"

namespace viewer {

// The number of bytes from the first `count` of `bytes` on that are each
// printable ASCII (20h to 7Eh). Looked at a machine word at a time (the
// targets are little-endian: the first byte is the word's lowest), the
// last few one by one.
inline uint16_t printableRun(const uint8_t* bytes, uint16_t count) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  uint16_t n = 0;
  for (; count - n >= 8; n = static_cast<uint16_t>(n + 8)) {
    uint64_t word;
    __builtin_memcpy(&word, bytes + n, sizeof word);
    // A high bit is set in `below` for a byte under 20h (it borrows in the
    // subtraction) and in `above` for a byte over 7Eh (adding 1 reaches
    // its high bit, or it has it). A borrow or a carry goes on only into
    // the bytes after such a byte, so the lowest bit set is the first.
    const uint64_t below = (word - kOnes * 0x20) & ~word & kHighBits;
    const uint64_t above = ((word + kOnes) | word) & kHighBits;
    const uint64_t found = below | above;
    if (found != 0) return static_cast<uint16_t>(n + (__builtin_ctzll(found) >> 3));
  }
  while (n < count && bytes[n] >= 0x20 && bytes[n] < 0x7F) ++n;
  return n;
}

// Whether all `count` bytes are printable ASCII. Where the target has
// vector registers (Linux), 64 bytes at a time: a block of the line count
// is looked at at nearly the speed it is read.
typedef uint8_t PrintableBytes16 __attribute__((vector_size(16)));
typedef int8_t PrintableMarks16 __attribute__((vector_size(16)));
typedef uint64_t PrintableQuads16 __attribute__((vector_size(16)));

template <unsigned kVectorBytes = platform::kScanVectorBytes>
inline bool allPrintable(const uint8_t* bytes, uint16_t count) {
  uint16_t n = 0;
  if constexpr (kVectorBytes == 16) {
    // A byte outside 20h to 7Eh is over 5Eh once 20h is taken from it (as
    // an unsigned byte): all ones in its lane of the comparison.
    for (; count - n >= 64; n = static_cast<uint16_t>(n + 64)) {
      PrintableBytes16 v[4];
      __builtin_memcpy(v, bytes + n, sizeof v);
      const PrintableMarks16 outside =
          (v[0] - 0x20 > 0x5E) | (v[1] - 0x20 > 0x5E) | (v[2] - 0x20 > 0x5E) | (v[3] - 0x20 > 0x5E);
      const PrintableQuads16 found = reinterpret_cast<PrintableQuads16>(outside);
      if ((found[0] | found[1]) != 0) return false;
    }
  }
  return printableRun(bytes + n, static_cast<uint16_t>(count - n)) == count - n;
}

}  // namespace viewer
