// The browse engine's buffer: block reads, slides, and the scans that step
// through the file. See browse_buffer.h for the rules they keep.
#include "viewer/browse_buffer.h"

#include "platform/files.h"

// Before any file has been opened: attribute 7, the window rows 1 to 25 and
// columns 1 to 80, line 1, no file, nothing loaded.
BrowseEngine engine = {
    {7, 1, 1, 25, 80, 0, 0, kNoFile, kBufferFull, 1, 0, 0, 0, kNothingLoaded}, nullptr, false, 0, 0,
};

namespace {

constexpr uint8_t kLineFeed = 10;
// The last buffer start that keeps every position's offset within 32 bits
// (its upper half then holds at most the 16,383 bytes below kDataLimit).
constexpr uint32_t kLastBufferStart = 0xFFFF8000;

// ---- Line feed search, a machine word at a time -------------------------
// The scans look at a whole word of bytes per step (4 on DOS, 8 on Linux).
// Each gives exactly what a byte-by-byte loop gives; only the speed differs.
using Word = uintptr_t;
constexpr uint16_t kWordSize = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kLow7 = kOnes * 0x7F;
constexpr Word kLineFeeds = kOnes * kLineFeed;
constexpr Word kPairOnes = ~Word{0} / 0xFFFF;  // 0x0001 in every 16-bit pair
constexpr Word kLowBytes = kPairOnes * 0xFF;

inline Word LoadWord(const uint8_t* at) {
  Word w;
  __builtin_memcpy(&w, at, sizeof w);
  return w;
}

// 0x80 in every byte of `w` that is a line feed, 0 in every other byte. The
// sum never carries from one byte into the next, so the result is exact.
inline Word LineFeedBits(Word w) {
  const Word x = w ^ kLineFeeds;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The position of the first line feed in [from, to), or `to`.
uint16_t FindLineFeed(const uint8_t* data, uint16_t from, uint16_t to) {
  while (from + kWordSize <= to && LineFeedBits(LoadWord(data + from)) == 0) from += kWordSize;
  while (from < to && data[from] != kLineFeed) ++from;
  return from;
}

// The position of the last line feed in [from, to), or `to`.
uint16_t FindLastLineFeed(const uint8_t* data, uint16_t from, uint16_t to) {
  uint16_t at = to;
  while (at > from) {
    if (data[--at] == kLineFeed) return at;
  }
  return to;
}

// The number of line feeds in [from, to).
uint16_t CountLineFeeds(const uint8_t* data, uint16_t from, uint16_t to) {
  uint16_t count = 0;
  // Each byte of `lanes` counts the line feeds of its column; it is added
  // up into `count` before it can overflow.
  while (from + kWordSize <= to) {
    Word lanes = 0;
    for (int i = 0; i < 255 && from + kWordSize <= to; ++i, from += kWordSize) {
      lanes += LineFeedBits(LoadWord(data + from)) >> 7;
    }
    // Pairs of lanes into 16-bit sums (at most 510), then all of them into
    // the top pair (at most 255 * kWordSize).
    const Word pairs = (lanes & kLowBytes) + ((lanes >> 8) & kLowBytes);
    count = static_cast<uint16_t>(count + ((pairs * kPairOnes) >> (8 * (kWordSize - 2))));
  }
  for (; from < to; ++from) count = static_cast<uint16_t>(count + (data[from] == kLineFeed));
  return count;
}

// Slides the buffer back by one half: the lower half moves into the upper
// half and the 16,384 bytes before it are read into the lower half. When
// that read fails the buffer is read again where it stood, and false says
// the bytes before it are unreadable.
bool SlideBack() {
  BrowseParams& r = engine.record;
  const uint32_t start = BufferStart();
  // The moved half keeps its data: all of it, or up to where it ended
  // (and why it ended there).
  const bool movedCut = r.bufferEnd < kHalfBuffer;
  const uint16_t movedEnd = movedCut ? static_cast<uint16_t>(r.bufferEnd + kHalfBuffer) : kBufferFull;
  const bool movedFailed = movedCut && engine.readFailed;
  __builtin_memmove(engine.buffer + kHalfBuffer, engine.buffer, kHalfBuffer);
  ReadBlock(start - kHalfBuffer, kHalfBuffer, 0);
  if (r.bufferEnd != kBufferFull) {
    ReadBlock(start, kBrowseBufferSize, 0);
    return false;
  }
  r.bufferFilePos = r.bufferFilePos == kBrowseBufferSize ? 0 : r.bufferFilePos - kHalfBuffer;
  r.bufferEnd = movedEnd;
  engine.readFailed = movedFailed;
  return true;
}

}  // namespace

uint16_t PositionOf(uint32_t offset) {
  BrowseParams& r = engine.record;
  const uint32_t start = BufferStart();
  if (r.bufferFilePos != kNothingLoaded && offset >= start && offset - start <= DataLimit()) {
    return static_cast<uint16_t>(offset - start);
  }
  // Read the 32 KiB around it, the offset in the lower half so that a
  // forward scan has at least 16 KiB ahead before the next slide.
  uint32_t newStart = 0;
  if (offset >= kBrowseBufferSize) {
    newStart = offset & ~static_cast<uint32_t>(kHalfBuffer - 1);
    if (newStart > kLastBufferStart) newStart = kLastBufferStart;
  }
  r.bufferFilePos = newStart == 0 ? 0 : newStart + kHalfBuffer;
  ReadBlock(newStart, kBrowseBufferSize, 0);
  return static_cast<uint16_t>(offset - newStart);
}

void ReadBlock(uint32_t offset, uint16_t count, uint16_t position) {
  BrowseParams& r = engine.record;
  r.bufferEnd = kBufferFull;
  const uint16_t wanted = count;
  if (count > kDataLimit - offset) count = static_cast<uint16_t>(kDataLimit - offset);
  uint16_t delivered = 0;
  bool failed = false;
  if (count > 0) {
    // A seek that fails (or lands elsewhere) would read the wrong bytes.
    uint32_t reached = 0;
    failed = platform::seekFile(r.fileHandle, static_cast<int32_t>(offset), platform::SeekFrom::Start, reached) != 0 ||
             reached != offset;
    // A read may deliver less than asked before the end of the file; only
    // a read that delivers nothing (or fails) ends the data.
    while (!failed && delivered < count) {
      uint16_t got = 0;
      failed = platform::readFile(r.fileHandle, engine.buffer + position + delivered,
                                  static_cast<uint16_t>(count - delivered), got) != 0;
      if (got == 0) break;
      delivered = static_cast<uint16_t>(delivered + got);
    }
  }
  engine.readFailed = failed;
  if (delivered < wanted) r.bufferEnd = static_cast<uint16_t>(position + delivered);
}

bool MoreDataAt(uint16_t& p) {
  BrowseParams& r = engine.record;
  if (p == kBrowseBufferSize && r.bufferEnd == kBufferFull) {
    __builtin_memmove(engine.buffer, engine.buffer + kHalfBuffer, kHalfBuffer);
    r.bufferFilePos = r.bufferFilePos == 0 ? kBrowseBufferSize : r.bufferFilePos + kHalfBuffer;
    ReadBlock(r.bufferFilePos, kHalfBuffer, kHalfBuffer);
    p = kHalfBuffer;
  } else if (engine.readFailed && p == r.bufferEnd) {
    ReadBlock(OffsetOf(p), static_cast<uint16_t>(kBrowseBufferSize - p), p);
  }
  return p < DataLimit();
}

int16_t PrevByte(uint16_t& p) {
  if (p > DataLimit()) return kUnreadable;
  if (p > 0) return engine.buffer[--p];
  if (engine.record.bufferFilePos == 0) return kStartOfFile;
  if (!SlideBack()) return kUnreadable;
  p = kHalfBuffer - 1;
  return engine.buffer[p];
}

bool SkipPastLineFeed(uint16_t& p) {
  for (;;) {
    const uint16_t limit = DataLimit();
    if (p < limit) {
      const uint16_t at = FindLineFeed(engine.buffer, p, limit);
      if (at < limit) {
        p = static_cast<uint16_t>(at + 1);
        return true;
      }
      p = limit;
    }
    if (!MoreDataAt(p)) return false;
  }
}

BackResult StepBackOneLine(uint16_t& p) {
  // Over the line feed that ends the line before.
  int16_t byte = PrevByte(p);
  if (byte == kUnreadable) return BackResult::Unreadable;
  if (byte == kStartOfFile) return BackResult::ReachedStart;
  // Back to just past the line feed before that.
  for (;;) {
    while (p > 0) {
      if (engine.buffer[p - 1] == kLineFeed) return BackResult::Moved;
      --p;
    }
    byte = PrevByte(p);
    if (byte == kUnreadable) return BackResult::Unreadable;
    if (byte == kStartOfFile) return BackResult::ReachedStart;
    if (byte == kLineFeed) {
      ++p;
      return BackResult::Moved;
    }
  }
}

uint32_t SkipLineFeedsBefore(uint16_t& p, uint32_t stopOffset, uint32_t maxCount) {
  uint32_t counted = 0;
  uint32_t resume = OffsetOf(p);  // just past the last line feed counted
  for (;;) {
    const uint16_t limit = DataLimit();
    if (p < limit) {
      const uint32_t here = OffsetOf(p);
      if (here >= stopOffset) break;
      uint16_t end = limit;
      if (stopOffset - here < static_cast<uint32_t>(limit - p)) end = static_cast<uint16_t>(p + (stopOffset - here));
      const uint16_t found = CountLineFeeds(engine.buffer, p, end);
      if (found > maxCount - counted) {
        // Only some of them may be counted: take those one at a time.
        while (counted < maxCount) {
          p = static_cast<uint16_t>(FindLineFeed(engine.buffer, p, end) + 1);
          ++counted;
        }
        resume = OffsetOf(p);
        break;
      }
      if (found > 0) {
        counted += found;
        resume = OffsetOf(static_cast<uint16_t>(FindLastLineFeed(engine.buffer, p, end) + 1));
      }
      p = end;
      if (end < limit) break;  // stopOffset reached
    }
    if (!MoreDataAt(p)) break;
  }
  p = PositionOf(resume);
  return counted;
}
