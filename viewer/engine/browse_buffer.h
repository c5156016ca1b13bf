// The browse engine's text buffer: the open file, where the buffer lies in
// it, how buffer positions map to file offsets, reading blocks, and stepping
// a read position forward and backward through the file. Used by the engine
// and the window drawing; not for the engine's callers.
//
// Buffer positions run from 0 to 32,767: 0 to 16,383 is the lower half,
// 16,384 to 32,767 the upper half. A read position runs from 0 to 32,768,
// where 32,768 is just past a full buffer. The buffer starts at file offset
// 0, or at a multiple of 16,384 of at least 16,384 (then its upper half
// starts at a multiple of at least 32,768). The caller's record shows this
// as bufferFilePos: 0 for a buffer at the file's start, otherwise the file
// offset of the upper half, all ones while nothing is loaded; and the end
// of the data as bufferEnd: 65535 for a full buffer, otherwise the position
// just past the data.
//
// Keeping one's place, and lines longer than 16 KiB. A slide moves the data
// under every read position, so a position kept across a scan that may
// slide names a different byte afterwards, or a byte no longer in the
// buffer. That happens with long lines: drawing the window reads on to the
// end of every line it shows (the unseen tail included), and once that
// reading runs more than 16 KiB past the top line's first byte, a forward
// slide drops that byte out of the buffer. The buffer may not grow, so a
// place one must come back to is kept as a file offset (offsetOf) and
// found again afterwards with positionOf, which re-reads 32 KiB of the
// file with that offset in the lower half when it has left the buffer. The
// drawing does this for the top line, the engine's line steps for the start
// of a long last line and for their start after an unreadable slide, and
// the block scans for where they stop. Nothing is ever read or written
// outside the buffer, and the engine's line number changes only when a line
// feed is stepped over, so it stays exact wherever the buffer lies.
//
// The end of the data, and read errors. The data ends where the file ended
// when it was read, or where a read failed (a read that fails counts as
// one that delivered nothing): NextByte reports the end there, drawing
// shows the end mark. The next scan that reaches that end reads from there
// again, so that a file that has grown meanwhile (a log being written)
// shows its new lines, and a passing error does not leave the file looking
// shorter than it is. A failed read of data behind the read position (a
// backward slide) cannot end the data: the slide is undone and PrevByte
// reports the bytes as unreadable, so the caller stays where it was. When a
// re-read cannot deliver a remembered place, the position lies beyond the
// buffer's data: NextByte reports the end there and PrevByte "unreadable"
// until a later read succeeds.
//
// Files of any size. Offsets are platform::FileOffset, as wide as the
// target chooses: 64 bits on Linux, where every file ends long before
// them, and 32 bits on DOS, whose FAT files end below 4 GiB. The data ends
// one byte short of the largest offset (0xFFFFFFFF with 32 bits), which
// keeps every read position's offset, the one just past the data included,
// representable; a file that long (in the tests' fake file system) shows
// its bytes up to there.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/files.h"
#include "viewer/engine/browse_engine.h"

namespace viewer {

using platform::FileOffset;

constexpr uint16_t kHalfBuffer = 16384;
constexpr uint16_t kBufferFull = 65535;  // bufferEnd of a full buffer
constexpr uint16_t kNoFile = 65535;      // handle() while no file is open
// bufferFilePos before the first read: all ones.
constexpr FileOffset kNothingLoaded = std::numeric_limits<FileOffset>::max();
// No byte at or beyond this offset is read: the largest offset.
constexpr FileOffset kDataLimit = std::numeric_limits<FileOffset>::max();

// What the byte steps give instead of a byte.
constexpr int16_t kEndOfData = -1;    // NextByte: nothing at or after the position
constexpr int16_t kStartOfFile = -1;  // PrevByte: the position is the file's first byte
constexpr int16_t kUnreadable = -2;   // PrevByte: the bytes before the position cannot be read

// How a step back over a line ended.
enum class BackResult : uint8_t { Moved, ReachedStart, Unreadable };

// The open file and the 32,768 bytes read from it. The bytes are the
// caller's storage, attached on every call; everything else lives here.
class BrowseBuffer {
 public:
  // Uses `bytes` (kBrowseBufferSize of them) from now on.
  void attach(uint8_t* bytes) { bytes_ = bytes; }

  // Forgets the file (without closing it) and everything read from it.
  void forget() {
    handle_ = kNoFile;
    limit_ = kBrowseBufferSize;
    start_ = kNothingLoaded;
  }
  // Forgets what was read (the file has been written since), keeping the
  // file: the next use of a position reads the file again.
  void dropData() {
    limit_ = kBrowseBufferSize;
    start_ = kNothingLoaded;
  }
  // Opens `name` for reading; true when it opened. Nothing is read yet.
  bool open(const char* name) {
    uint16_t handle = kNoFile;
    if (platform::openForReading(name, handle) != 0) return false;
    handle_ = handle;
    return true;
  }
  // Closes the file, if one is open; a failed close is not reported.
  void close() {
    if (!isOpen()) return;
    platform::closeFile(handle_);
    handle_ = kNoFile;
  }
  bool isOpen() const { return handle_ != kNoFile; }

  // The record's fields of the buffer (see the top of this file).
  uint16_t handle() const { return handle_; }
  uint16_t bufferEnd() const { return limit_ == kBrowseBufferSize ? kBufferFull : limit_; }
  FileOffset bufferFilePos() const { return start_ == 0 || start_ == kNothingLoaded ? start_ : start_ + kHalfBuffer; }

  // ---- Positions and offsets ----------------------------------------------
  // The position just past the buffer's data.
  uint16_t dataLimit() const { return limit_; }
  FileOffset offsetOf(uint16_t p) const { return start_ + p; }
  // The read position of a file offset, re-reading the file around it when
  // it lies outside the buffer's data (see "Keeping one's place" above).
  uint16_t positionOf(FileOffset offset);

  // ---- Reading ------------------------------------------------------------
  // Seeks to `offset` and reads up to `count` bytes into the buffer at
  // `position`; the data then ends after what arrived. A failed seek
  // delivers nothing, a failed read ends what arrived where it failed.
  void ReadBlock(FileOffset offset, uint16_t count, uint16_t position);
  // Makes the buffer start at the file's first byte, reading the first
  // 32 KiB unless it starts there already.
  void loadFileStart() {
    if (start_ != 0) loadFrom(0);
  }

  // The bytes from position p to the end of the buffer's data, read in
  // place (nothing is read from the file): their count, and `bytes` where
  // they start.
  uint16_t bytesFrom(uint16_t p, const uint8_t*& bytes) const {
    bytes = bytes_ + p;
    return p < limit_ ? static_cast<uint16_t>(limit_ - p) : 0;
  }

  // ---- Byte steps ---------------------------------------------------------
  // Takes the byte at p and advances p, sliding the buffer forward when p is
  // at the end of a full buffer; kEndOfData (p unchanged) when the data ends.
  int16_t NextByte(uint16_t& p) {
    if (p < limit_) return bytes_[p++];
    if (!moreDataAt(p)) return kEndOfData;
    return bytes_[p++];
  }
  // Steps p back by one and takes the byte there, sliding the buffer back
  // when p is 0; kStartOfFile at the file's first byte, kUnreadable when the
  // bytes before p cannot be read (p unchanged in both).
  int16_t PrevByte(uint16_t& p);

  // ---- Scans (each gives the same result as stepping byte by byte) --------
  // Advances p just past the next line feed: true; or to the end of the
  // data: false.
  bool skipPastLineFeed(uint16_t& p);
  // Steps p back to the start of the line before the one that ends just
  // before p (p must be a line start): over the line feed at p - 1, then to
  // just past the line feed before that. ReachedStart: p is the file's
  // first byte. Unreadable: the bytes before p could not be read, and p is
  // where the scan stopped (the caller goes back to its place).
  BackResult stepBackOneLine(uint16_t& p);
  // Whether the line before the one that starts at p starts within the
  // buffer (or at the file's start): stepBackOneLine() from p then slides
  // nothing.
  bool lineBeforeInBuffer(uint16_t p) const;
  // Counts the line feeds from p onward that lie at file offsets below
  // `stopOffset`, at most `maxCount` of them, and moves p to the start of
  // the line after the last one counted (p unchanged when there is none).
  platform::LineNumber skipLineFeedsBefore(uint16_t& p, FileOffset stopOffset, platform::LineNumber maxCount);

  // ---- The end of the data ------------------------------------------------
  // The file offset where a forward scan last found the data's end.
  FileOffset endSeen() const { return endSeen_; }
  // Whether there is data at file offset `end` now (where the data ended
  // when it was last read): read there again. The buffer may then lie
  // elsewhere in the file; positions must be found again by their offsets.
  bool dataAt(FileOffset end) {
    uint16_t p = positionOf(end);
    return p < limit_ || moreDataAt(p);
  }

 private:
  // For a forward scan that has reached the end of the buffer's data at p:
  // slides the buffer forward by one half when p is at the end of a full
  // buffer (p becomes 16,384), or reads again from p when the data ended
  // there (see "The end of the data" above). True when data now follows p;
  // otherwise p is where the data ends (endSeen).
  bool moreDataAt(uint16_t& p);
  // Slides the buffer back by one half; false (and the buffer as it was)
  // when the bytes before it cannot be read.
  bool slideBack();
  // Reads 32 KiB from file offset `start` (0 or a multiple of 16,384) into
  // the whole buffer, which then starts there.
  void loadFrom(FileOffset start);

  uint8_t* bytes_ = nullptr;
  uint16_t handle_ = kNoFile;
  uint16_t limit_ = kBrowseBufferSize;  // the position just past the data
  FileOffset start_ = kNothingLoaded;   // the file offset of position 0
  FileOffset endSeen_ = 0;              // where a forward scan last found the end
};

}  // namespace viewer
