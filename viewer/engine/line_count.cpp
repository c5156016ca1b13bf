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

// What the bytes after the last line feed seen so far are: how many (2 and
// more count as 2) and the last of them.
struct LastLine {
  uint8_t length;
  uint8_t lastByte;
};

// Follows the last line through the next block of the file, which holds
// `lineFeeds` line feeds: a block without one (NUL bytes, a long line) is
// not scanned again.
void followLastLine(LastLine& line, const uint8_t* data, uint16_t length, uint32_t lineFeeds) {
  if (length == 0) return;
  uint16_t tail = length;  // bytes after the block's last line feed
  if (lineFeeds > 0) {
    tail = static_cast<uint16_t>(length - findLastLineFeed(data, 0, length) - 1);
    line.length = 0;
  }
  line.length = static_cast<uint8_t>(line.length + tail > 2 ? 2 : line.length + tail);
  line.lastByte = data[length - 1];
}

// Reads the open file to its end; the count, or kFailed with the error
// recorded.
LineNumber countOpenFile(uint16_t handle, uint8_t* block, uint16_t blockLength) {
  LineFeedCount lineFeeds = 0;
  LastLine lastLine{0, 0};
  uint16_t got = blockLength;
  while (got == blockLength) {  // a block cut short ends the file
    if (!readUpTo(handle, block, blockLength, got)) return kFailed;
    const uint32_t inBlock = countAndIndexLineFeeds(block, got);
    lineFeeds += inBlock;
    followLastLine(lastLine, block, got, inBlock);
  }
  completeLineIndex(handle);
  const bool lastLineCounts = lastLine.length > 0 && !(lastLine.length == 1 && lastLine.lastByte == kEndOfFileMark);
  const LineFeedCount lines = lineFeeds + (lastLineCounts ? 1 : 0);
  // A file can hold more; the count stops where the line number does.
  return lines > kMostLines || lines < lineFeeds ? static_cast<LineNumber>(kMostLines) : static_cast<LineNumber>(lines);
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

LineNumber countLines(const char* name, uint8_t* block, uint16_t blockLength) {
  beginFileOperation();
  const LineNumber result = countIn(name, block, blockLength);
  endFileOperation();
  return result;
}

}  // namespace viewer
