// The browse engine's own state and its text buffer: how buffer positions
// map to file offsets, reading blocks, and stepping a read position forward
// and backward through the file. Used by the engine and the window drawing;
// not for the engine's callers.
//
// Buffer positions run from 0 to 32,767: 0 to 16,383 is the lower half,
// 16,384 to 32,767 the upper half. A read position runs from 0 to 32,768,
// where 32,768 is just past a full buffer. `bufferFilePos` tells where the
// buffer lies: 0 means position p is file offset p; any other value F (a
// multiple of 16,384, at least 32,768) means position p is offset
// F - 16,384 + p; all ones means nothing is loaded.
//
// Keeping one's place, and lines longer than 16 KiB. A slide moves the data
// under every read position, so a position kept across a scan that may
// slide names a different byte afterwards, or a byte no longer in the
// buffer. That happens with long lines: drawing the window reads on to the
// end of every line it shows (the unseen tail included), and once that
// reading runs more than 16 KiB past the top line's first byte, a forward
// slide drops that byte out of the buffer. The buffer may not grow, so the
// engine keeps a place it must come back to as a 32-bit file offset
// (OffsetOf) and finds it again afterwards with PositionOf, which re-reads
// 32 KiB of the file with that offset in the lower half when it has left
// the buffer. DrawWindow does this for the top line, LineDown for the start
// of a long last line, LineUp for its start after an unreadable slide, and
// the block scans for where they stop. Nothing is ever read or written
// outside the buffer, and lineNumber changes only when a line feed is
// stepped over, so it stays exact wherever the buffer lies.
//
// Read errors. A read that fails counts as one that delivered nothing: the
// data ends there for now (NextByte reports the end, drawing shows the end
// mark). The engine remembers that this end came from an error, not from
// the end of the file, and the next scan that reaches it reads from there
// again, so a passing error does not leave the file looking shorter than
// it is. A failed read of data behind the read position (a backward slide)
// cannot end the data: the slide is undone and PrevByte reports the bytes
// as unreadable, so the caller stays where it was and its line count stays
// exact. When a re-read cannot deliver a remembered place, the position
// lies beyond the buffer's data: NextByte reports the end there and
// PrevByte "unreadable" until a later read succeeds.
//
// Files of 4 GiB and more. Offsets are 32-bit, so the data ends one byte
// short of 4 GiB: reads stop at offset 0xFFFFFFFF, which keeps every read
// position's offset, the one just past the data included, representable.
#pragma once

#include <cstdint>

#include "viewer/browse_engine.h"

constexpr uint16_t kHalfBuffer = 16384;
constexpr uint16_t kBufferFull = 65535;          // bufferEnd of a buffer that holds all it asked for
constexpr uint16_t kNoFile = 65535;              // fileHandle while no file is open
constexpr uint32_t kNothingLoaded = 0xFFFFFFFF;  // bufferFilePos before the first read
constexpr uint32_t kDataLimit = 0xFFFFFFFF;      // no byte at or beyond this offset is read

// What the byte-stepping operations give instead of a byte.
constexpr int16_t kEndOfData = -1;    // NextByte: nothing at or after the position
constexpr int16_t kStartOfFile = -1;  // PrevByte: the position is the file's first byte
constexpr int16_t kUnreadable = -2;   // PrevByte: the bytes before the position cannot be read

// The engine's state between calls: its private copy of the caller's
// record (every operation works on it), the buffer, and, for the length of
// a call, the window's size.
struct BrowseEngine {
  BrowseParams record;
  uint8_t* buffer;
  bool readFailed;  // the buffer's data ends where a read failed
  uint16_t height;  // window rows; 0 for a window with no rows or no columns
  uint16_t width;   // window columns, at most kRowCells (browse_window.h)
};

// The one engine instance.
extern BrowseEngine engine;

// ---- The end mark: the sign of lineNumber --------------------------------
inline bool EndMarkSet() { return engine.record.lineNumber < 0; }
inline void SetEndMark() {
  if (engine.record.lineNumber > 0) engine.record.lineNumber = -engine.record.lineNumber;
}
inline void ClearEndMark() {
  if (engine.record.lineNumber < 0) engine.record.lineNumber = -engine.record.lineNumber;
}
// The number of the top line, whatever the mark.
inline int32_t LineMagnitude() {
  return engine.record.lineNumber < 0 ? -engine.record.lineNumber : engine.record.lineNumber;
}

// ---- Positions and offsets ----------------------------------------------
// The position just past the buffer's data.
inline uint16_t DataLimit() {
  return engine.record.bufferEnd == kBufferFull ? kBrowseBufferSize : engine.record.bufferEnd;
}
// The file offset of buffer position 0.
inline uint32_t BufferStart() {
  const uint32_t upper = engine.record.bufferFilePos;
  return upper == 0 ? 0 : upper - kHalfBuffer;
}
inline uint32_t OffsetOf(uint16_t p) { return BufferStart() + p; }
// The read position of a file offset, re-reading the file around it when it
// lies outside the buffer's data (see "Keeping one's place" above).
uint16_t PositionOf(uint32_t offset);

// ---- Reading -------------------------------------------------------------
// Seeks to `offset` and reads up to `count` bytes into the buffer at
// `position`, setting bufferEnd. A failed seek or read delivers nothing.
void ReadBlock(uint32_t offset, uint16_t count, uint16_t position);
// For a forward scan that has reached the end of the buffer's data at p:
// slides the buffer forward by one half when p is at the end of a full
// buffer (p becomes 16,384), or reads again from p when a failed read ended
// the data there. True when data now follows p.
bool MoreDataAt(uint16_t& p);

// Takes the byte at p and advances p, sliding the buffer forward when p is
// at the end of a full buffer; kEndOfData (p unchanged) when the data ends.
inline int16_t NextByte(uint16_t& p) {
  if (p < DataLimit()) return engine.buffer[p++];
  if (!MoreDataAt(p)) return kEndOfData;
  return engine.buffer[p++];
}
// Steps p back by one and takes the byte there, sliding the buffer back when
// p is 0; kStartOfFile at the file's first byte, kUnreadable when the bytes
// before p cannot be read (p unchanged in both).
int16_t PrevByte(uint16_t& p);

// ---- Scans (each gives the same result as stepping byte by byte) ---------
// Advances p just past the next line feed: true; or to the end of the data:
// false.
bool SkipPastLineFeed(uint16_t& p);
// Steps p back to the start of the line before the one that ends just
// before p (p must be a line start): over the line feed at p - 1, then to
// just past the line feed before that.
enum class BackResult : uint8_t { Moved, ReachedStart, Unreadable };
BackResult StepBackOneLine(uint16_t& p);
// Counts the line feeds from p onward that lie at file offsets below
// `stopOffset`, at most `maxCount` of them, and moves p to the start of the
// line after the last one counted (p unchanged when there is none).
uint32_t SkipLineFeedsBefore(uint16_t& p, uint32_t stopOffset, uint32_t maxCount);
