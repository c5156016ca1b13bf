// Finding a text in a file: the search behind the viewer's Find, F3 and
// Shift+F3, apart from the screen so that it can be tested on its own.
//
// The search reads the file through the handle it is given (the viewer's:
// the file the window shows, even when its name has come to name another
// file meanwhile), seeking before it reads, in blocks of
// kFindBlock bytes (4,096 on DOS, the platform's whole-file block on Linux)
// into the caller's work storage of kFindWorkSize bytes; it never touches
// the browse engine's buffer. A match may span two blocks: the last bytes of one block (one
// fewer than the text has) are kept in front of the next.
//
// Matching: where the request ignores case, the letters a to z match their
// capitals; every other byte matches only itself (so accented letters of
// the PC character set and UTF-8 sequences are matched exactly).
//
// A pattern (where the target searches patterns) is matched against whole
// lines of the visible text, a block long at most (a longer line is
// searched in runs of a block, and a match across their edge is not
// found); the text of the request, where it names one, is looked for
// first, so that only the lines that hold it are matched.
//
// Where the text's formatting is drawn (platform/text.h) and the request
// asks for it, the search compares the text the window shows: escape sequences and overstrike are
// taken out first (formatting.h, as the window's reader takes them: an
// escape's mark is not matched), so that a bold heading written as
// overstrike or a coloured word is found as it reads. Each block is then
// read with up to kVisibleEdge bytes on each side, decoded from the last
// line start before it, and searched for matches that start in the block;
// a match across the edge of a block with more than that of formatting in
// it is not found. In both directions the places where
// a match may start are found a machine word at a time by the text's first
// byte, and where the target has vector registers (Linux) 16 places at a
// time by its first and its last byte together, so that a text starting
// with a common letter does not stop the search at every such letter of
// the file. Only at those places is the whole text compared.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/text.h"

namespace viewer {

// The width of the Find field, and the longest text a search takes in
// bytes: the field's characters as UTF-8 where the text may be UTF-8 (a PC
// character takes at most 3 bytes there), as PC codes elsewhere.
constexpr uint16_t kFindFieldWidth = 60;
constexpr uint16_t kLongestFindText = platform::kTextMayBeUtf8 ? 3 * kFindFieldWidth : kFindFieldWidth;
constexpr uint16_t kFindBlock = platform::kWholeFileReadBlock;
// The bytes read on each side of a block when the visible text is
// searched (2,048 with Linux's block), and the block then.
constexpr uint16_t kVisibleEdge = kFindBlock / 30;
constexpr uint16_t kVisibleBlock = kFindBlock - 2 * kVisibleEdge;
// The storage a search works in: a block and the bytes kept beside it.
constexpr uint16_t kFindWorkSize = kFindBlock + kLongestFindText;

// Shortened: the file got shorter during the search, so that a block it
// meant to read is gone (a backward search reads the blocks before the
// one it has searched, the search of the visible text up to the size it
// began with).
enum class FindOutcome : uint8_t { Found, NotFound, Stopped, Failed, Shortened };

// Asked before every block is read; false stops the search (Stopped).
// `done` and `total` tell how far the search has come, in bytes.
using FindProgress = bool (*)(platform::FileOffset done, platform::FileOffset total);

struct FindRequest {
  // `length` bytes, 1 to kLongestFindText; for a pattern a text that every
  // match holds (0 to kLongestFindText bytes, 0: none known).
  const char* text;
  uint16_t length;
  platform::FileOffset lineStart;  // file offset of the start of the line searched from
  bool backward;
  // The text the window shows is searched, its formatting taken out (only
  // where the text may be UTF-8; elsewhere the bytes are).
  bool visibleText = false;
  // The letters a to z match A to Z and the other way round; false: every
  // byte matches only itself.
  bool ignoreCase = true;
  // The pattern in force (platform/pattern_search.h) is searched for, line
  // by line (only where patterns are searched).
  bool pattern = false;
  // With the visible text, where `text` is UTF-8 beyond ASCII: the same
  // characters as PC codes (`pcLength` bytes; 0: none), found too in the
  // lines the window shows in the PC character set (lines not UTF-8), so
  // that an é typed in a UTF-8 terminal finds the é of a PC file as well.
  const char* pcText = nullptr;
  uint16_t pcLength = 0;
};

// Searches the file open as `handle`; its file position is left anywhere.
// Forward: the first match that starts after the first line feed at or
// after `lineStart` (the line after that line onward). Backward: the last
// match that ends at or before `lineStart` (a pattern: the first match of
// the last line before the one at `lineStart` that has one). `matchOffset` is then the file
// offset of the match's first byte. A file operation: Failed when a seek
// or read fails, with the error recorded.
FindOutcome findText(uint16_t handle, const FindRequest& request, FindProgress progress, uint8_t* work,
                     platform::FileOffset& matchOffset);

// The byte as the search compares it: a to z as A to Z.
inline uint8_t foldedByte(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c; }

}  // namespace viewer
