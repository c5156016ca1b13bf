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

using platform::FileOffset;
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

// ---- A file that grows: where the last count ended ---------------------------
// Kept only where the viewer follows growth; elsewhere (DOS) nothing calls
// the functions below but through a test of platform::viewerFollowsGrowth()
// that is false at compile time.

struct CountedEnd {
  bool known;
  LineTally tally;                  // the count's line feeds and its last line
  FileOffset size;                  // the bytes counted
  uint8_t last[kGrowthCheckBytes];  // the last of them (all, when fewer)
  uint16_t lastLength;
};
CountedEnd countedEnd;

// Reads the last bytes of the first `size` of the open file into `bytes`
// (room for kGrowthCheckBytes); how many, or -1 when a call failed. Plain
// calls: the callers are file operations already, or (the count beside the
// browsing) make none but this.
int32_t readLastBytes(uint16_t handle, FileOffset size, uint8_t* bytes) {
  const uint16_t length = size < kGrowthCheckBytes ? static_cast<uint16_t>(size) : kGrowthCheckBytes;
  FileOffset at = 0;
  if (platform::seekFile(handle, static_cast<platform::FileDistance>(size - length), platform::SeekFrom::Start, at) !=
      0)
    return -1;
  uint16_t got = 0;
  for (uint16_t part = 0; got < length; got = static_cast<uint16_t>(got + part)) {
    if (platform::readFile(handle, bytes + got, static_cast<uint16_t>(length - got), part) != 0 || part == 0) return -1;
  }
  return length;
}

// A count of the open file that has ended with `tally` and a valid index:
// notes where it ended, so that a growth can be counted on.
void noteCountedEnd(uint16_t handle, const LineTally& tally) {
  countedEnd.known = false;
  if (!platform::viewerFollowsGrowth()) return;
  const FileOffset size = lineIndexReach().offset;
  if (!lineIndexCovers(size)) return;
  const int32_t length = readLastBytes(handle, size, countedEnd.last);
  if (length < 0) return;
  countedEnd.tally = tally;
  countedEnd.size = size;
  countedEnd.lastLength = static_cast<uint16_t>(length);
  countedEnd.known = true;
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
  noteCountedEnd(handle, tally);
  return tally.lines();
}

// ---- The count beside the browsing ------------------------------------------
// The parts of the file, read by the platform's threads (each part's record
// written by one thread alone), taken in, in order, by followLineCount() on
// the program's thread: into the line index as stretches, and into the
// count. Where the platform reads nothing beside the program (DOS) the
// functions below are not called ([[maybe_unused]]).

struct PartCount {
  FileOffset length;             // bytes read
  LineFeedCount lineFeeds;       // among them
  FileOffset afterLastLineFeed;  // the file offset just past the last one; 0: none
  uint8_t lastByte;
  bool plain;  // every block so far a plain stretch (line_index.h)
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
  const uint32_t lineFeeds = countLineFeeds(bytes, 0, length);
  count.lineFeeds += lineFeeds;
  const uint16_t last = findLastLineFeed(bytes, 0, length);
  if (last < length) count.afterLastLineFeed = at + last + 1;
  // Only a part without a line feed so far is looked at for plain text.
  if (count.plain) count.plain = lineFeeds == 0 && plainStretch(bytes, length);
  count.length += length;
  count.lastByte = bytes[length - 1];
}

// The part's bytes, after those taken in before, go into the count and the
// index.
[[maybe_unused]] void takeInPart(const PartCount& part) {
  if (part.length == 0) return;
  indexCountedStretch(part.length, part.lineFeeds, part.afterLastLineFeed, part.plain);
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
  for (uint16_t i = 0; i < partCount; ++i) parts[i] = PartCount{0, 0, 0, 0, true};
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

Growth countOnAfterGrowth(uint16_t handle, uint8_t* block, uint16_t blockLength, LineNumber& total) {
  if (!platform::viewerFollowsGrowth() || !countedEnd.known || blockLength < kGrowthCheckBytes)
    return Growth::NothingToGoOn;
  countedEnd.known = false;  // until the count on has ended
  platform::FileStamp now{};
  if (platform::stampFile(handle, now) != 0 || !lineIndexCovers(countedEnd.size)) return Growth::NothingToGoOn;
  if (now.size <= countedEnd.size) return Growth::NotAGrowth;
  beginFileOperation();
  // The last bytes counted, read again, must be as they were; the file
  // position is then where the count ended.
  bool same = readLastBytes(handle, countedEnd.size, block) == countedEnd.lastLength;
  for (uint16_t i = 0; same && i < countedEnd.lastLength; ++i) same = block[i] == countedEnd.last[i];
  LineTally tally = countedEnd.tally;
  FileOffset at = countedEnd.size;
  bool read = same;
  // Up to the size the stamp gave: what is added after it is the next growth.
  while (read && at < now.size) {
    const FileOffset left = now.size - at;
    const uint16_t wanted = left < blockLength ? static_cast<uint16_t>(left) : blockLength;
    uint16_t got = 0;
    read = readUpTo(handle, block, wanted, got) && got == wanted;
    if (!read) break;
    tally.add(block, got);
    at += got;
    // The last bytes read, for the next growth.
    const uint16_t keep = got < kGrowthCheckBytes ? got : kGrowthCheckBytes;
    const uint16_t kept = static_cast<uint16_t>(
        countedEnd.lastLength + keep > kGrowthCheckBytes ? kGrowthCheckBytes - keep : countedEnd.lastLength);
    for (uint16_t i = 0; i < kept; ++i) countedEnd.last[i] = countedEnd.last[countedEnd.lastLength - kept + i];
    for (uint16_t i = 0; i < keep; ++i) countedEnd.last[kept + i] = block[got - keep + i];
    countedEnd.lastLength = static_cast<uint16_t>(kept + keep);
  }
  endFileOperation();
  if (!same) return Growth::NotAGrowth;
  if (!read) {
    // Bytes were taken into the index past what the count holds.
    forgetLineIndex();
    return Growth::NothingToGoOn;
  }
  restampLineIndex(now);
  countedEnd.tally = tally;
  countedEnd.size = now.size;
  countedEnd.known = true;
  total = tally.lines();
  return Growth::CountedOn;
}

LineNumber countLinesOfOpenFile(const char* name, uint16_t handle, uint8_t* block, uint16_t blockLength) {
  stopLineCount();
  countedEnd.known = false;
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
  countedEnd.known = false;
  beginFileOperation();
  const LineNumber result = countIn(name, block, blockLength, false);
  endFileOperation();
  return result;
}

LineNumber startLineCount(const char* name, uint8_t* block, uint16_t blockLength) {
  stopLineCount();
  countedEnd.known = false;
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
      const LastLine& last = background.lastLine;
      noteCountedEnd(background.handle, LineTally(background.lineFeeds, last.length, last.lastByte));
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
