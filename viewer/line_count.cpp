#include "viewer/line_count.h"

#include <limits>
#include <type_traits>

#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/files.h"

namespace viewer {
namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEndOfFileMark = 0x1A;  // Ctrl-Z
using platform::LineNumber;
// The lines counted so far, unsigned so that the count of line feeds (at
// most one per byte, so at most the largest file offset) never overflows.
using Tally = std::make_unsigned_t<LineNumber>;
constexpr LineNumber kFailed = -1;
constexpr Tally kMostLines = static_cast<Tally>(std::numeric_limits<LineNumber>::max());

// ---- Line feeds, a machine word at a time ----------------------------------
// A word of bytes per step (4 on DOS, 8 on Linux); exactly what a byte loop
// counts.
using Word = uintptr_t;
constexpr uint16_t kWordSize = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kLow7 = kOnes * 0x7F;
constexpr Word kLineFeeds = kOnes * kLineFeed;
constexpr Word kPairOnes = ~Word{0} / 0xFFFF;  // 0x0001 in every 16-bit pair
constexpr Word kLowBytes = kPairOnes * 0xFF;

inline Word loadWord(const uint8_t* at) {
  Word w;
  __builtin_memcpy(&w, at, sizeof w);
  return w;
}

// 0x01 in every byte of `w` that is a line feed, 0 in every other byte (the
// sum inside never carries from one byte into the next).
inline Word lineFeedOnes(Word w) {
  const Word x = w ^ kLineFeeds;
  return (~(((x & kLow7) + kLow7) | x | kLow7)) >> 7;
}

}  // namespace

uint32_t countLineFeeds(const uint8_t* data, uint16_t length) {
  uint32_t count = 0;
  uint16_t at = 0;
  while (at + kWordSize <= length) {
    // Each byte of `lanes` counts the line feeds of its column, at most
    // 255, and is added up before it could overflow: pairs of lanes into
    // 16-bit sums, then every pair into the top one.
    Word lanes = 0;
    for (int i = 0; i < 255 && at + kWordSize <= length; ++i, at = static_cast<uint16_t>(at + kWordSize))
      lanes += lineFeedOnes(loadWord(data + at));
    const Word pairs = (lanes & kLowBytes) + ((lanes >> 8) & kLowBytes);
    count += static_cast<uint32_t>((pairs * kPairOnes) >> (8 * (kWordSize - 2))) & 0xFFFF;
  }
  for (; at < length; ++at) count += data[at] == kLineFeed;
  return count;
}

namespace {

// What the bytes after the last line feed seen so far are: how many (2 and
// more count as 2) and the last of them.
struct LastLine {
  uint8_t length;
  uint8_t lastByte;
};

void followLastLine(LastLine& line, const uint8_t* data, uint16_t length) {
  if (length == 0) return;
  uint16_t since = length;  // bytes after the block's last line feed
  while (since > 0 && data[since - 1] != kLineFeed) --since;
  const uint16_t tail = static_cast<uint16_t>(length - since);
  if (since > 0) line.length = 0;
  line.length = static_cast<uint8_t>(line.length + tail > 2 ? 2 : line.length + tail);
  line.lastByte = data[length - 1];
}

// Reads the open file to its end; the count, or kFailed with the error
// recorded.
LineNumber countOpenFile(uint16_t handle, uint8_t* block, uint16_t blockLength) {
  Tally lineFeeds = 0;
  LastLine lastLine{0, 0};
  for (;;) {
    uint16_t got = 0;
    const FileCallResult read = fileCall([&] { return platform::readFile(handle, block, blockLength, got); });
    if (read.abandoned) return kFailed;
    if (read.code != 0) {
      recordDosError(read.code);
      return kFailed;
    }
    if (got == 0) break;
    lineFeeds += countLineFeeds(block, got);
    followLastLine(lastLine, block, got);
  }
  const bool lastLineCounts = lastLine.length > 0 && !(lastLine.length == 1 && lastLine.lastByte == kEndOfFileMark);
  const Tally lines = lineFeeds + (lastLineCounts ? 1 : 0);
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
  const FileCallResult open = fileCall([&] { return platform::openForReading(name, handle); });
  if (open.abandoned) return kFailed;
  if (open.code != 0) {
    recordDosError(open.code);
    return kFailed;
  }
  LineNumber result = kFailed;
  if (blockLength < kSmallestCountBlock) {
    recordDosError(platform::DosErrorCode::ReadBufferTooSmall);
  } else {
    result = countOpenFile(handle, block, blockLength);
  }
  if (fileCall([&] { return platform::closeFile(handle); }).abandoned) result = kFailed;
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
