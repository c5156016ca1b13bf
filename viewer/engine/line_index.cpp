// The line-position index: recording during the line count, lookups for the
// engine. See line_index.h.
#include "viewer/engine/line_index.h"

#include <limits>
#include <type_traits>

#include "platform/files.h"
#include "viewer/engine/line_feeds.h"
#include "viewer/engine/printable_runs.h"

namespace viewer {
namespace {

using platform::FileOffset;

constexpr FileOffset kFirstSpacing = 32768;
// A checkpoint's line must have a number the engine can show: the engine's
// line number stops at the largest platform::LineNumber (2,147,483,647 on
// DOS).
constexpr LineFeedCount kMostLineFeeds =
    static_cast<LineFeedCount>(std::numeric_limits<platform::LineNumber>::max()) - 1;

// What the index keeps for long lines (the start of the line before the
// tail, the plain runs), where lines wrap: not on DOS.
constexpr bool kKeepsLongLines = platform::kPlainRuns > 0;

// The line feeds before a line start that is not known.
constexpr LineFeedCount kUnknown = std::numeric_limits<LineFeedCount>::max();

// FNV-1a of a NUL-terminated name: which name the index was made for.
uint32_t nameHash(const char* name) {
  uint32_t hash = 2166136261u;
  for (; *name != '\0'; ++name) hash = (hash ^ static_cast<uint8_t>(*name)) * 16777619u;
  return hash;
}

bool sameStamp(const platform::FileStamp& a, const platform::FileStamp& b) {
  return a.size == b.size && a.written == b.written;
}

using LineIndex = LineIndexState;
LineIndex index;
LineCheckpoint entries[platform::kLineIndexEntries];
// Where none are kept (DOS), one entry that nothing uses.
constexpr uint16_t kPlainRunRoom = platform::kPlainRuns > 0 ? platform::kPlainRuns : 1;
PlainRun plainRuns[kPlainRunRoom];

// The stretch [start, end) is plain: it makes the last run longer when it
// follows it, else it starts a run. A full table makes room by dropping
// its shortest run, when that is no longer than the new one.
void notePlainStretch(FileOffset start, FileOffset end) {
  if constexpr (platform::kPlainRuns > 0) {
    if (index.plainRuns > 0 && plainRuns[index.plainRuns - 1].end == start) {
      plainRuns[index.plainRuns - 1].end = end;
      return;
    }
    if (index.plainRuns == platform::kPlainRuns) {
      uint16_t shortest = 0;
      for (uint16_t i = 1; i < index.plainRuns; ++i) {
        if (plainRuns[i].end - plainRuns[i].start < plainRuns[shortest].end - plainRuns[shortest].start) shortest = i;
      }
      // A run of the same length goes for the new one, which may grow.
      if (plainRuns[shortest].end - plainRuns[shortest].start > end - start) return;
      for (uint16_t i = shortest; i + 1 < index.plainRuns; ++i) plainRuns[i] = plainRuns[i + 1];
      --index.plainRuns;
    }
    plainRuns[index.plainRuns++] = PlainRun{start, end};
  }
}

// Records the checkpoint `at`. When the table is full, the later entry of
// each pair stays and the spacing doubles first. The next checkpoint is
// due one spacing further on.
void record(const LineCheckpoint& at) {
  if (at.lineFeeds > kMostLineFeeds) {
    index.recording = false;
    return;
  }
  if (index.count == platform::kLineIndexEntries) {
    for (uint16_t i = 1; i < index.count; i += 2) entries[i / 2] = entries[i];
    index.count = static_cast<uint16_t>(index.count / 2);
    index.spacing *= 2;
  }
  entries[index.count++] = at;
  const FileOffset next = at.offset + index.spacing;
  index.recording = next > at.offset;  // else the next one would lie beyond the largest offset
  index.nextDue = next;
}

}  // namespace

void startLineIndex(const char* name, uint16_t handle) {
  index = LineIndex{};
  index.stamped = platform::stampFile(handle, index.stamp) == 0;
  index.recording = index.stamped;
  index.growing = index.recording;
  index.name = nameHash(name);
  index.spacing = kFirstSpacing;
  index.nextDue = kFirstSpacing;
}

namespace {

// The next stretch of the file (see indexCountedStretch); `beforeLast`, when
// not 0, is the offset just past the line feed before the stretch's last
// one, where the stretch holds two or more and the counter can tell.
void indexStretch(FileOffset length, LineFeedCount lineFeeds, FileOffset afterLastLineFeed, FileOffset beforeLast,
                  bool plain) {
  if (plain && length > 0) notePlainStretch(index.position, index.position + length);
  // The line that the stretch's last line feed ends starts at the tail
  // before (the file's start without one) when it is the stretch's only
  // one, else where the counter could tell it.
  if (kKeepsLongLines && afterLastLineFeed != 0) {
    if (lineFeeds == 1) {
      index.lineBeforeTail = index.hasTail ? index.tail : LineCheckpoint{0, 0};
    } else {
      index.lineBeforeTail = LineCheckpoint{beforeLast, beforeLast != 0 ? index.lineFeeds + lineFeeds - 1 : kUnknown};
    }
  }
  // The start of the line after the stretch's last line feed: the tail,
  // and a checkpoint when the stretch reaches the offset where the next
  // one is due.
  if (afterLastLineFeed != 0) {
    index.hasTail = true;
    index.tail = LineCheckpoint{afterLastLineFeed, index.lineFeeds + lineFeeds};
    if (index.recording && index.position + length > index.nextDue) record(index.tail);
  }
  index.position += length;
  index.lineFeeds += lineFeeds;
}

}  // namespace

void indexCountedStretch(FileOffset length, LineFeedCount lineFeeds, FileOffset afterLastLineFeed, bool plain) {
  indexStretch(length, lineFeeds, afterLastLineFeed, 0, plain);
}

bool plainStretch(const uint8_t* bytes, uint16_t length) {
  if constexpr (platform::kPlainRuns == 0) {
    return false;
  } else {
    return allPrintable(bytes, length);
  }
}

uint32_t countAndIndexLineFeeds(const uint8_t* block, uint16_t length) {
  const uint32_t feeds = countLineFeeds(block, 0, length);
  // A block without a line feed is not scanned again for one; it is looked
  // at for plain text (a block of a long line), where runs of it are kept.
  const uint16_t last = feeds == 0 ? length : findLastLineFeed(block, 0, length);
  const uint16_t before = feeds < 2 || !kKeepsLongLines ? last : findLastLineFeed(block, 0, last);
  indexStretch(length, feeds, last < length ? index.position + last + 1 : 0,
               before < last ? index.position + before + 1 : 0, feeds == 0 && plainStretch(block, length));
  return feeds;
}

LineCheckpoint lineIndexReach() { return LineCheckpoint{index.position, index.lineFeeds}; }

void completeLineIndex(uint16_t handle) {
  platform::FileStamp now{};
  // A file with more lines than the engine numbers has no usable tail.
  if (index.lineFeeds > kMostLineFeeds) index.hasTail = false;
  const bool stamped = index.growing && platform::stampFile(handle, now) == 0;
  index.valid = stamped && sameStamp(now, index.stamp);
  if (stamped && !index.valid && platform::viewerFollowsGrowth() && now.size > index.stamp.size &&
      now.size >= index.position && index.position >= index.stamp.size) {
    // Grown while it was counted: valid for what was read.
    index.stamp = platform::FileStamp{index.position, now.written};
    index.valid = true;
  }
  index.growing = false;
}

void completeLineIndexAsWritten(uint16_t handle) {
  if (index.lineFeeds > kMostLineFeeds) index.hasTail = false;
  index.stamped = index.growing && platform::stampFile(handle, index.stamp) == 0;
  index.valid = index.stamped;
  index.growing = false;
}

bool lineIndexCovers(FileOffset size) {
  return index.valid && index.stamped && index.stamp.size == size && index.position == size;
}

void restampLineIndex(const platform::FileStamp& stamp) {
  index.stamp = stamp;
  index.carriedOn = true;
}

bool lineIndexCarriedOnTo(const platform::FileStamp& stamp) {
  return index.valid && index.carriedOn && sameStamp(stamp, index.stamp);
}

bool fileStillAsCounted(uint16_t handle) {
  platform::FileStamp now{};
  return !index.stamped || platform::stampFile(handle, now) != 0 || sameStamp(now, index.stamp);
}

void forgetLineIndex() {
  index.valid = false;
  index.growing = false;
}

void keepLineIndexFor(const char* name) {
  if (nameHash(name) != index.name) forgetLineIndex();
}

namespace {

// The last checkpoint whose `key` (its offset, or its count of line feeds)
// is at most `goal`: the checkpoints grow in both, the tail last. Offsets
// and counts of line feeds have one type on every platform, so one lookup
// serves both keys.
using Key = FileOffset LineCheckpoint::*;
static_assert(std::is_same_v<FileOffset, LineFeedCount>, "one lookup serves both keys");
// Whether there is an index (valid, or being recorded) of the file open as
// `handle` as it is now; one of another stamp is dropped.
bool indexHolds(uint16_t handle) {
  if (!index.valid && !index.growing) return false;
  platform::FileStamp now{};
  if (platform::stampFile(handle, now) != 0 || !sameStamp(now, index.stamp)) {
    forgetLineIndex();
    return false;
  }
  return true;
}

bool findCheckpoint(uint16_t handle, Key key, FileOffset goal, LineCheckpoint& checkpoint) {
  if (!indexHolds(handle)) return false;
  if (index.valid && index.hasTail && index.tail.*key <= goal) {
    checkpoint = index.tail;
    return true;
  }
  for (uint16_t i = index.count; i > 0; --i) {
    if (entries[i - 1].*key <= goal) {
      checkpoint = entries[i - 1];
      return true;
    }
  }
  return false;
}

}  // namespace

bool findLineCheckpoint(uint16_t handle, FileOffset goal, LineCheckpoint& checkpoint) {
  return findCheckpoint(handle, &LineCheckpoint::offset, goal, checkpoint);
}

bool findLineCheckpointByLine(uint16_t handle, LineFeedCount lineFeeds, LineCheckpoint& checkpoint) {
  return findCheckpoint(handle, &LineCheckpoint::lineFeeds, lineFeeds, checkpoint);
}

bool findLineStart(uint16_t handle, LineFeedCount lineFeeds, FileOffset& offset) {
  if (!kKeepsLongLines || !indexHolds(handle)) return false;
  if (index.valid && index.lineBeforeTail.lineFeeds == lineFeeds) {
    offset = index.lineBeforeTail.offset;
    return true;
  }
  LineCheckpoint checkpoint{};
  if (!findCheckpoint(handle, &LineCheckpoint::lineFeeds, lineFeeds, checkpoint) || checkpoint.lineFeeds != lineFeeds)
    return false;
  offset = checkpoint.offset;
  return true;
}

bool plainRunsHold(uint16_t handle) { return platform::kPlainRuns > 0 && index.plainRuns > 0 && indexHolds(handle); }

bool nextPlainRun(FileOffset from, FileOffset& start, FileOffset& end) {
  if (!index.valid && !index.growing) return false;
  for (uint16_t i = 0; i < index.plainRuns; ++i) {
    if (plainRuns[i].end > from) {
      start = plainRuns[i].start;
      end = plainRuns[i].end;
      return true;
    }
  }
  return false;
}

bool keepLineIndex(KeptLineIndex& kept) {
  if (!index.valid) return false;
  kept.state = index;
  for (uint16_t i = 0; i < index.count; ++i) kept.entries[i] = entries[i];
  for (uint16_t i = 0; i < index.plainRuns; ++i) kept.plainRuns[i] = plainRuns[i];
  return true;
}

void takeBackLineIndex(const KeptLineIndex& kept) {
  index = kept.state;
  for (uint16_t i = 0; i < index.count; ++i) entries[i] = kept.entries[i];
  for (uint16_t i = 0; i < index.plainRuns; ++i) plainRuns[i] = kept.plainRuns[i];
}

LineIndexView viewLineIndex() {
  return LineIndexView{index.valid, index.growing, index.spacing, index.count, entries, index.hasTail, index.tail};
}

}  // namespace viewer
