// Finding a text in a file: the search behind the viewer's Find, F3 and
// Shift+F3, apart from the screen so that it can be tested on its own.
//
// The search reads the file through a handle of its own, in blocks of
// kFindBlock bytes (4,096 on DOS, the platform's whole-file block on Linux)
// into the caller's work storage of kFindWorkSize bytes; it never touches
// the browse engine's buffer. A match may span two blocks: the last bytes of one block (one
// fewer than the text has) are kept in front of the next.
//
// Matching: the letters a to z match their capitals; every other byte
// matches only itself (so accented letters of the PC character set and
// UTF-8 sequences are matched exactly). In both directions the places where
// a match may start are found a machine word at a time by the text's first
// byte, and where the target has vector registers (Linux) 16 places at a
// time by its first and its last byte together, so that a text starting
// with a common letter does not stop the search at every such letter of
// the file. Only at those places is the whole text compared.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace viewer {

// The longest text a search takes (the width of the Find field).
constexpr uint16_t kLongestFindText = 60;
constexpr uint16_t kFindBlock = platform::kWholeFileReadBlock;
// The storage a search works in: a block and the bytes kept beside it.
constexpr uint16_t kFindWorkSize = kFindBlock + kLongestFindText;

enum class FindOutcome : uint8_t { Found, NotFound, Stopped, Failed };

// Asked before every block is read; false stops the search (Stopped).
// `done` and `total` tell how far the search has come, in bytes.
using FindProgress = bool (*)(platform::FileOffset done, platform::FileOffset total);

struct FindRequest {
  const char* text;  // `length` bytes, 1 to kLongestFindText
  uint16_t length;
  platform::FileOffset lineStart;  // file offset of the start of the line searched from
  bool backward;
};

// Searches the file `fileName` (opened for reading for this search alone).
// Forward: the first match that starts after the first line feed at or
// after `lineStart` (the line after that line onward). Backward: the last
// match that ends at or before `lineStart`. `matchOffset` is then the file
// offset of the match's first byte. A file operation: Failed when the file
// cannot be opened or a seek or read fails, with the error recorded.
FindOutcome findText(const char* fileName, const FindRequest& request, FindProgress progress, uint8_t* work,
                     platform::FileOffset& matchOffset);

// The byte as the search compares it: a to z as A to Z.
inline uint8_t foldedByte(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c; }

}  // namespace viewer
