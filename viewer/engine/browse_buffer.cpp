// The browse engine's text buffer: block reads, slides, and the scans that
// step through the file. See browse_buffer.h for the rules they keep.
#include "viewer/engine/browse_buffer.h"

#include "platform/files.h"
#include "viewer/engine/line_feeds.h"

namespace viewer {

namespace {

// The last buffer start that keeps every position's offset representable
// (its upper half then holds at most the 16,383 bytes below kDataLimit):
// 0xFFFF8000 with 32-bit offsets.
constexpr FileOffset kLastBufferStart = (kDataLimit & ~FileOffset{kHalfBuffer - 1}) - kHalfBuffer;

}  // namespace

uint16_t BrowseBuffer::positionOf(FileOffset offset) {
  if (start_ != kNothingLoaded && offset >= start_ && offset - start_ <= limit_) {
    return static_cast<uint16_t>(offset - start_);
  }
  // Read the 32 KiB around it, the offset in the lower half so that a
  // forward scan has at least 16 KiB ahead before the next slide.
  FileOffset newStart = 0;
  if (offset >= kBrowseBufferSize) {
    newStart = offset & ~FileOffset{kHalfBuffer - 1};
    if (newStart > kLastBufferStart) newStart = kLastBufferStart;
  }
  loadFrom(newStart);
  return static_cast<uint16_t>(offset - newStart);
}

void BrowseBuffer::ReadBlock(FileOffset offset, uint16_t count, uint16_t position) {
  const uint16_t wanted = count;
  if (count > kDataLimit - offset) count = static_cast<uint16_t>(kDataLimit - offset);
  uint16_t delivered = 0;
  bool failed = false;
  if (count > 0) {
    // A seek that fails (or lands elsewhere) would read the wrong bytes.
    FileOffset reached = 0;
    failed = platform::seekFile(handle_, static_cast<platform::FileDistance>(offset), platform::SeekFrom::Start,
                                reached) != 0 ||
             reached != offset;
    // A read may deliver less than asked before the end of the file; only
    // a read that delivers nothing (or fails) ends the data.
    while (!failed && delivered < count) {
      uint16_t got = 0;
      failed = platform::readFile(handle_, bytes_ + position + delivered, static_cast<uint16_t>(count - delivered),
                                  got) != 0;
      if (got == 0) break;
      delivered = static_cast<uint16_t>(delivered + got);
    }
  }
  limit_ = delivered < wanted ? static_cast<uint16_t>(position + delivered) : kBrowseBufferSize;
}

void BrowseBuffer::loadFrom(FileOffset start) {
  start_ = start;
  ReadBlock(start, kBrowseBufferSize, 0);
}

bool BrowseBuffer::moreDataAt(uint16_t& p) {
  if (p == kBrowseBufferSize && limit_ == kBrowseBufferSize) {
    // Slide forward: the upper half moves into the lower half, and the
    // next 16,384 bytes of the file are read into the upper half.
    __builtin_memmove(bytes_, bytes_ + kHalfBuffer, kHalfBuffer);
    start_ += kHalfBuffer;
    ReadBlock(start_ + kHalfBuffer, kHalfBuffer, kHalfBuffer);
    p = kHalfBuffer;
  } else if (p == limit_) {
    // Read again from where the data ended: the file may have grown since,
    // or a read that failed there may succeed now.
    ReadBlock(offsetOf(p), static_cast<uint16_t>(kBrowseBufferSize - p), p);
  }
  if (p < limit_) return true;
  endSeen_ = offsetOf(p);
  return false;
}

// The lower half moves into the upper half and the 16,384 bytes before it
// are read into the lower half. When that read fails the buffer is read
// again where it stood.
inline bool BrowseBuffer::slideBack() {
  const FileOffset start = start_;
  // The moved half keeps its data: all of it, or up to where it ended.
  const bool movedCut = limit_ < kHalfBuffer;
  const uint16_t movedLimit = movedCut ? static_cast<uint16_t>(limit_ + kHalfBuffer) : kBrowseBufferSize;
  __builtin_memmove(bytes_ + kHalfBuffer, bytes_, kHalfBuffer);
  ReadBlock(start - kHalfBuffer, kHalfBuffer, 0);
  if (limit_ != kBrowseBufferSize) {
    loadFrom(start);
    return false;
  }
  start_ = start - kHalfBuffer;
  limit_ = movedLimit;
  return true;
}

int16_t BrowseBuffer::PrevByte(uint16_t& p) {
  if (p > limit_) return kUnreadable;
  if (p > 0) return bytes_[--p];
  if (start_ == 0) return kStartOfFile;
  if (!slideBack()) return kUnreadable;
  p = kHalfBuffer - 1;
  return bytes_[p];
}

bool BrowseBuffer::skipPastLineFeed(uint16_t& p) {
  for (;;) {
    const uint16_t limit = limit_;
    if (p < limit) {
      const uint16_t at = findLineFeed(bytes_, p, limit);
      if (at < limit) {
        p = static_cast<uint16_t>(at + 1);
        return true;
      }
      p = limit;
    }
    if (!moreDataAt(p)) return false;
  }
}

BackResult BrowseBuffer::stepBackOneLine(uint16_t& p) {
  // Over the line feed that ends the line before.
  int16_t byte = PrevByte(p);
  if (byte == kUnreadable) return BackResult::Unreadable;
  if (byte == kStartOfFile) return BackResult::ReachedStart;
  // Back to just past the line feed before that: the buffer's bytes before
  // p searched at once, then the buffer slid back a half at a time.
  for (;;) {
    if (p > 0) {
      const uint16_t at = findLastLineFeed(bytes_, 0, p);
      if (at < p) {
        p = static_cast<uint16_t>(at + 1);
        return BackResult::Moved;
      }
      p = 0;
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

bool BrowseBuffer::lineBeforeInBuffer(uint16_t p) const {
  if (start_ == 0 || p > limit_) return true;
  if (p < 2) return false;
  const uint16_t end = static_cast<uint16_t>(p - 1);
  return findLastLineFeed(bytes_, 0, end) < end;
}

platform::LineNumber BrowseBuffer::skipLineFeedsBefore(uint16_t& p, FileOffset stopOffset,
                                                       platform::LineNumber maxCount) {
  platform::LineNumber counted = 0;
  FileOffset resume = offsetOf(p);  // just past the last line feed counted
  for (;;) {
    const uint16_t limit = limit_;
    if (p < limit) {
      const FileOffset here = offsetOf(p);
      if (here >= stopOffset || counted == maxCount) break;
      uint16_t end = limit;
      if (stopOffset - here < static_cast<FileOffset>(limit - p)) end = static_cast<uint16_t>(p + (stopOffset - here));
      const auto found = static_cast<platform::LineNumber>(countLineFeeds(bytes_, p, end));
      if (found > maxCount - counted) {
        // Only some of them may be counted: take those one at a time.
        while (counted < maxCount) {
          p = static_cast<uint16_t>(findLineFeed(bytes_, p, end) + 1);
          ++counted;
        }
        resume = offsetOf(p);
        break;
      }
      if (found > 0) {
        counted += found;
        resume = offsetOf(static_cast<uint16_t>(findLastLineFeed(bytes_, p, end) + 1));
      }
      p = end;
      if (end < limit) break;  // stopOffset reached
    }
    if (!moreDataAt(p)) break;
  }
  p = positionOf(resume);
  return counted;
}

}  // namespace viewer
