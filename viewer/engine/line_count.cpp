#include "viewer/engine/line_count.h"

#include <limits>

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"
#include "viewer/engine/line_feeds.h"
#include "viewer/engine/line_index.h"
#include "viewer/engine/whole_file_block.h"

namespace viewer {
namespace {

using platform::LineNumber;
constexpr LineNumber kFailed = -1;
constexpr LineFeedCount kMostLines = static_cast<LineFeedCount>(std::numeric_limits<LineNumber>::max());

// Reads the open file to its end, from where it stands; the count, or
// kFailed with the error recorded.
LineNumber countOpenFile(uint16_t handle, uint8_t* block, uint16_t blockLength) {
  LineTally tally;
  uint16_t got = blockLength;
  while (got == blockLength) {  // a block cut short ends the file
    if (!readUpTo(handle, block, blockLength, got)) return kFailed;
    tally.add(block, got);
  }
  completeLineIndex(handle);
  return tally.lines();
}

LineNumber countIn(const char* name, uint8_t* block, uint16_t blockLength) {
  const uint16_t nameLength = textLengthUpTo(name, platform::kLongestFileName + 1);
  if (nameLength == 0 || nameLength > platform::kLongestFileName) {
    recordDosError(platform::DosErrorCode::BadFileName);
    return kFailed;
  }
  uint16_t handle = 0;
  if (!openToRead(name, handle)) return kFailed;
  LineNumber result = kFailed;
  startLineIndex(name, handle);
  if (blockLength < kSmallestCountBlock) {
    recordDosError(platform::DosErrorCode::ReadBufferTooSmall);
  } else {
    result = countOpenFile(handle, block, blockLength);
  }
  if (!closeAfterReading(handle)) result = kFailed;
  if (result == kFailed) forgetLineIndex();  // a count that failed leaves no index
  return result;
}

}  // namespace

uint32_t LineTally::add(const uint8_t* block, uint16_t length) {
  const uint32_t feeds = countAndIndexLineFeeds(block, length);
  lineFeeds_ += feeds;
  if (length == 0) return 0;
  // The bytes after the block's last line feed; a block without one (NUL
  // bytes, a long line) is not scanned again.
  uint16_t tail = length;
  if (feeds > 0) {
    tail = static_cast<uint16_t>(length - findLastLineFeed(block, 0, length) - 1);
    lastLength_ = 0;
  }
  lastLength_ = static_cast<uint8_t>(lastLength_ + tail > 2 ? 2 : lastLength_ + tail);
  lastByte_ = block[length - 1];
  return feeds;
}

LineNumber LineTally::lines() const {
  const bool lastLineCounts = lastLength_ > 0 && !(lastLength_ == 1 && lastByte_ == kEndOfFileMark);
  const LineFeedCount lines = lineFeeds_ + (lastLineCounts ? 1 : 0);
  // A file can hold more; the count stops where the line number does.
  return lines > kMostLines || lines < lineFeeds_ ? static_cast<LineNumber>(kMostLines)
                                                  : static_cast<LineNumber>(lines);
}

LineNumber countLinesOfOpenFile(const char* name, uint16_t handle, uint8_t* block, uint16_t blockLength) {
  beginFileOperation();
  LineNumber result = kFailed;
  startLineIndex(name, handle);
  if (blockLength < kSmallestCountBlock) {
    recordDosError(platform::DosErrorCode::ReadBufferTooSmall);
  } else if (seekFileTo(handle, 0)) {
    result = countOpenFile(handle, block, blockLength);
  }
  if (result == kFailed) forgetLineIndex();
  endFileOperation();
  return result;
}

LineNumber countLines(const char* name, uint8_t* block, uint16_t blockLength) {
  beginFileOperation();
  const LineNumber result = countIn(name, block, blockLength);
  endFileOperation();
  return result;
}

}  // namespace viewer
