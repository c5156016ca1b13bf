#include "viewer/engine/line_count.h"

#include <limits>

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"
#include "platform/parallel_scan.h"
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

// The lines of a file with `lineFeeds` line feeds that ends as `lastLine`
// tells.
LineNumber linesOf(LineFeedCount lineFeeds, const LastLine& lastLine) {
  const bool lastLineCounts = lastLine.length > 0 && !(lastLine.length == 1 && lastLine.lastByte == kEndOfFileMark);
  const LineFeedCount lines = lineFeeds + (lastLineCounts ? 1 : 0);
  // A file can hold more; the count stops where the line number does.
  return lines > kMostLines || lines < lineFeeds ? static_cast<LineNumber>(kMostLines) : static_cast<LineNumber>(lines);
}

// Reads the open file to its end; the count, or kFailed with the error
// recorded.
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

// ---- The count beside the browsing ------------------------------------------
// The parts of the file, read by the platform's threads (each part's record
// written by one thread alone), taken in, in order, by followLineCount() on
// the program's thread: into the line index as stretches, and into the
// count. Where the platform reads nothing beside the program (DOS) the
// functions below are not called ([[maybe_unused]]).

using platform::FileOffset;

struct PartCount {
  FileOffset length;             // bytes read
  LineFeedCount lineFeeds;       // among them
  FileOffset afterLastLineFeed;  // the file offset just past the last one; 0: none
  uint8_t lastByte;
};
// Room for the parts (one where the platform reads nothing beside: DOS).
constexpr uint16_t kPartRoom = platform::kScanParts > 0 ? platform::kScanParts : 1;
PartCount parts[kPartRoom];

struct Background {
  bool running;
  bool scanStarted;       // the platform's threads read the parts
  uint16_t handle;        // the count's own, kept open for the stamp at the end
  uint16_t parts;         // of the scan
  FileOffset partLength;  // of every part but the last
  uint16_t taken;         // parts taken in so far
  FileOffset size;        // of the file when the count started
  LineFeedCount lineFeeds;
  LastLine lastLine;
  LineNumber result;  // kCountGoesOn while running; the total, or kFailed, after
};
Background background{false, false, 0, 0, 0, 0, 0, 0, {0, 0}, kFailed};

[[maybe_unused]] void countPartBlock(uint16_t part, FileOffset at, const uint8_t* bytes, uint16_t length) {
  PartCount& count = parts[part];
  count.lineFeeds += countLineFeeds(bytes, 0, length);
  const uint16_t last = findLastLineFeed(bytes, 0, length);
  if (last < length) count.afterLastLineFeed = at + last + 1;
  count.length += length;
  count.lastByte = bytes[length - 1];
}

// The part's bytes, after those taken in before, go into the count and the
// index.
[[maybe_unused]] void takeInPart(const PartCount& part) {
  if (part.length == 0) return;
  indexCountedStretch(part.length, part.lineFeeds, part.afterLastLineFeed);
  background.lineFeeds += part.lineFeeds;
  LastLine& line = background.lastLine;
  if (part.afterLastLineFeed != 0) {
    const FileOffset end = lineIndexReach().offset;  // just past the part
    line.length = static_cast<uint8_t>(end - part.afterLastLineFeed >= 2 ? 2 : end - part.afterLastLineFeed);
  } else {
    line.length = static_cast<uint8_t>(line.length + part.length >= 2 ? 2 : line.length + part.length);
  }
  line.lastByte = part.lastByte;
}

[[maybe_unused]] void endBackground(LineNumber result) {
  platform::closeFile(background.handle);
  background.running = false;
  background.result = result;
  if (result == kFailed) forgetLineIndex();
}

// The part length that cuts `size` bytes into at most kScanParts parts of
// whole blocks, at least kSmallestBesideCount long.
[[maybe_unused]] FileOffset partLengthFor(FileOffset size) {
  constexpr FileOffset kBlock = kSmallestBesideCount;
  FileOffset length = size / kPartRoom + 1;
  if (length < kSmallestBesideCount) length = kSmallestBesideCount;
  return (length + kBlock - 1) / kBlock * kBlock;
}

// Plans the count of the open file beside the browsing. The platform's
// threads start at the first followLineCount(), once the first window has
// been drawn: they do not compete with its drawing for the processors.
[[maybe_unused]] void startBeside(const char* name, uint16_t handle, FileOffset size) {
  const FileOffset partLength = partLengthFor(size);
  const auto partCount = static_cast<uint16_t>(size / partLength + 1);
  for (uint16_t i = 0; i < partCount; ++i) parts[i] = PartCount{0, 0, 0, 0};
  startLineIndex(name, handle);
  background = Background{true, false, handle, partCount, partLength, 0, size, 0, {0, 0}, kCountGoesOn};
}

// Starts the platform's threads; where they cannot start, counts the file
// at once instead (as a file operation of its own, with the whole-file
// block).
[[maybe_unused]] void startScan() {
  background.scanStarted = true;
  const platform::ScanJob job{background.handle, background.parts, background.partLength, countPartBlock};
  if (platform::startScan(job) == 0) return;
  beginFileOperation();
  LineNumber result = kFailed;
  if (seekFileTo(background.handle, 0)) result = countOpenFile(background.handle, wholeFileBlock, kLineCountBlock);
  endFileOperation();
  endBackground(result);
}

// Counts `name`; with `beside`, a file larger than kLargestCountAtOnce is
// only started, beside the browsing, where the platform can: kCountGoesOn.
LineNumber countIn(const char* name, uint8_t* block, uint16_t blockLength, bool beside) {
  const uint16_t nameLength = textLengthUpTo(name, platform::kLongestFileName + 1);
  if (nameLength == 0 || nameLength > platform::kLongestFileName) {
    recordDosError(platform::DosErrorCode::BadFileName);
    return kFailed;
  }
  uint16_t handle = 0;
  if (!openToRead(name, handle)) return kFailed;
  if constexpr (platform::kScanParts > 0) {
    FileOffset size = 0;
    if (beside && fileSizeOf(handle, size) && size > kLargestCountAtOnce) {
      startBeside(name, handle, size);
      return kCountGoesOn;
    }
    // From the start again: the size query moved the file position.
    if (beside && !seekFileTo(handle, 0)) {
      closeAfterReading(handle);
      return kFailed;
    }
  }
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
  LastLine line{lastLength_, lastByte_};
  followLastLine(line, block, length, feeds);
  lastLength_ = line.length;
  lastByte_ = line.lastByte;
  return feeds;
}

LineNumber LineTally::lines() const { return linesOf(lineFeeds_, LastLine{lastLength_, lastByte_}); }

LineNumber countLinesOfOpenFile(const char* name, uint16_t handle, uint8_t* block, uint16_t blockLength) {
  stopLineCount();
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
  stopLineCount();
  beginFileOperation();
  const LineNumber result = countIn(name, block, blockLength, false);
  endFileOperation();
  return result;
}

LineNumber startLineCount(const char* name, uint8_t* block, uint16_t blockLength) {
  stopLineCount();
  beginFileOperation();
  const LineNumber result = countIn(name, block, blockLength, true);
  endFileOperation();
  return result;
}

LineNumber followLineCount() {
  if constexpr (platform::kScanParts > 0) {
    if (!background.running) return background.result;
    if (!background.scanStarted) {
      startScan();
      if (!background.running) return background.result;  // counted at once
    }
    const platform::ScanProgress progress = platform::scanProgress();
    while (background.taken < progress.partsDone) takeInPart(parts[background.taken++]);
    if (progress.failed) {
      endBackground(kFailed);
    } else if (background.taken == background.parts) {
      completeLineIndex(background.handle);
      endBackground(linesOf(background.lineFeeds, background.lastLine));
    }
  }
  return background.result;
}

LineCountProgress lineCountProgress() {
  const LineCheckpoint reach = lineIndexReach();
  return LineCountProgress{background.running ? reach.offset : background.size, background.size};
}

void stopLineCount() {
  if constexpr (platform::kScanParts > 0) {
    if (!background.running) return;
    if (background.scanStarted) platform::stopScan();
    endBackground(kFailed);
  }
}

}  // namespace viewer
