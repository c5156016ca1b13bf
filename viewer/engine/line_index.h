// The line-position index: where lines start in the file being browsed, so
// that End, a seek far from the top line and a jump to a line number need
// not scan the whole way from the top line or the file's start.
//
// The line count reads the whole file when a name is accepted (on Linux
// beside the browsing, viewer/engine/line_count.h); while it does, it
// records checkpoints: a file offset where a line starts and the
// number of line feeds before it (so the line there has that number plus
// one). After each block it reads that reaches the spacing past the last
// checkpoint (past 0 for the first), the start of the line after the
// block's last line feed becomes the next checkpoint; the last line start
// of the file is kept apart as the tail checkpoint, and where the count can
// tell it, the start of the line before the tail (the line its line feed
// ends), so that the line before the last one need not be looked for
// byte by byte back from the end (a file that ends in a long line). The table has a fixed
// size, platform::kLineIndexEntries entries (a few KiB on Linux, a few
// hundred bytes on DOS); when it fills up, every other entry is dropped and
// the spacing doubles, so any file fits, with checkpoints about
// 2 x (file size / entries) apart at most (plus a block, plus a line
// longer than that). The spacing starts at 32 KiB: a jump re-reads the
// engine's 32 KiB buffer, which is not worth it for less.
//
// Where lines wrap (platform::kPlainRuns is not 0: Linux), the count also
// tells which of its stretches (blocks, or the parts of a count beside the
// browsing) are plain: no line feed, and every byte printable ASCII (20h to
// 7Eh). Plain stretches one after the other make a plain run, kept in a
// table of kPlainRuns (the first ones, and then the longest); the rows of a
// plain run are arithmetic (each row the window's width in bytes), so a
// walk over the rows of a long line passes it without reading it.
//
// While the count still goes on, the checkpoints recorded so far are used
// already (they all lie in the part of the file counted so far); the tail,
// the end of that part, only once the count has ended.
//
// The index belongs to the file the count read: its name, and its stamp
// (platform::FileStamp, its size and when it was written) as it was both
// before and after the count. The engine uses it only for a file of that
// name that still has that stamp; otherwise it drops the index and scans as
// it would without one. A checkpoint's line number is exact, so the line
// numbers the engine shows stay exact.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/files.h"

namespace viewer {

// A count of line feeds: as wide as the platform's line numbers, unsigned,
// so that it holds one line feed per byte of any file.
using LineFeedCount = std::make_unsigned_t<platform::LineNumber>;

struct LineCheckpoint {
  platform::FileOffset offset;  // a line starts here
  LineFeedCount lineFeeds;      // the line feeds before it
};

// ---- Recording: the line count ---------------------------------------------

// Starts a new index of the file `name`, open as `handle`, about to be read
// from its start; the index is not valid until completeLineIndex().
void startLineIndex(const char* name, uint16_t handle);

// The next `length` bytes of the file, in order: counts their line feeds,
// recording checkpoints on the way. Counts as fast without an index too.
uint32_t countAndIndexLineFeeds(const uint8_t* block, uint16_t length);

// The next stretch of the file, counted elsewhere (a part of a count made
// beside the browsing): its length, its line feeds, the offset just past
// its last line feed (0 when it holds none), and whether it is plain.
// Records as countAndIndexLineFeeds() does for a block.
void indexCountedStretch(platform::FileOffset length, LineFeedCount lineFeeds, platform::FileOffset afterLastLineFeed,
                         bool plain = false);

// Whether the `length` bytes hold no line feed and only printable ASCII
// (20h to 7Eh): a plain stretch, where the index keeps plain runs
// (always false where it keeps none).
bool plainStretch(const uint8_t* bytes, uint16_t length);

// How far the recording has come: the bytes counted and their line feeds.
LineCheckpoint lineIndexReach();

// The whole file has been read through `handle`: the index becomes valid
// if the file's stamp is still the one it had at the start and nothing
// dropped it meanwhile.
void completeLineIndex(uint16_t handle);

// The whole of a file that the program wrote itself while it indexed it
// (the copy of standard input, indexed block by block as it was written)
// has been indexed: the index becomes valid with the stamp the file has
// now, open as `handle`.
void completeLineIndexAsWritten(uint16_t handle);

// Where the viewer follows a file that grows (platform::viewerFollowsGrowth()):
// a count whose file grew while it was read is still a count of the bytes it
// read, the file's start. completeLineIndex() then takes the index as valid
// for them, stamped with the size counted, so that the growth is counted on
// (line_count.h) rather than the whole file again.

// Whether the index is valid and covers exactly the first `size` bytes of
// its file, as its stamp says.
bool lineIndexCovers(platform::FileOffset size);
// The index has been carried on to the end of the file as `stamp` gives it:
// it is valid for the file with that stamp.
void restampLineIndex(const platform::FileStamp& stamp);
// Whether the index was last carried on over a growth (rather than made by
// a whole count) and holds for the file with `stamp`: the bytes before the
// growth were found as they were.
bool lineIndexCarriedOnTo(const platform::FileStamp& stamp);

// ---- Use: the engine and the viewer ----------------------------------------

// Whether the file open as `handle` still has the stamp the last count
// took when it began: false once the file has been written since (or is
// another file). True as well when that cannot be told (no count made, or
// no stamp to be had).
bool fileStillAsCounted(uint16_t handle);

// A file named `name` is being opened: an index of another name is dropped.
void keepLineIndexFor(const char* name);

// The checkpoint nearest at or before file offset `goal`, for the file open
// as `handle`. False when there is none: no valid index (nor one being
// recorded), no checkpoint that early, or the file's stamp no longer
// matches (the index is then dropped).
bool findLineCheckpoint(uint16_t handle, platform::FileOffset goal, LineCheckpoint& checkpoint);

// The same by lines: the last checkpoint with at most `lineFeeds` line
// feeds before it (the start of line lineFeeds + 1, or a line before it).
// The handle may be any handle open on the file.
bool findLineCheckpointByLine(uint16_t handle, LineFeedCount lineFeeds, LineCheckpoint& checkpoint);

// The start of the line after exactly `lineFeeds` line feeds (line
// lineFeeds + 1), for the file open as `handle`, where the index knows it:
// a checkpoint there, the tail, or the line before the tail. False
// otherwise, as findLineCheckpoint() is.
bool findLineStart(uint16_t handle, LineFeedCount lineFeeds, platform::FileOffset& offset);

// For a walk over the rows of the file open as `handle`: whether the
// index (valid, or being recorded) is of the file as it is now, so that its
// plain runs hold.
bool plainRunsHold(uint16_t handle);
// The first plain run that ends after `from`: [start, end). False when
// there is none (or no index). Only after plainRunsHold() was true.
bool nextPlainRun(platform::FileOffset from, platform::FileOffset& start, platform::FileOffset& end);

// Drops the index: the engine scans as it would without one.
void forgetLineIndex();

// ---- Kept aside: the viewer's several files --------------------------------
// The whole index of one file, put aside while other files are counted, and
// taken back when that file is shown again (viewer/commands/file_steps.h),
// so that it need not be counted again. It is the index of the same name
// and stamp as before: a file written meanwhile no longer matches it, as
// with any index.

// What the index holds besides its checkpoints (line_index.cpp).
struct LineIndexState {
  bool valid;
  bool growing;    // being recorded: lookups use the entries so far, not the tail
  bool stamped;    // `stamp` holds the file's stamp as the count began
  bool recording;  // checkpoints are still being taken
  bool hasTail;
  bool carriedOn;  // restamped over a growth since the count
  uint16_t count;
  uint32_t name;
  platform::FileStamp stamp;
  platform::FileOffset spacing;   // a power of two
  platform::FileOffset nextDue;   // the next checkpoint lies past this offset
  platform::FileOffset position;  // the file offset of the block being counted
  LineFeedCount lineFeeds;        // line feeds before `position`
  LineCheckpoint tail;            // the last line start seen
  // The start of the line the tail's line feed ends; its lineFeeds all ones
  // while not known (the first line's start, 0, until a line feed is seen).
  LineCheckpoint lineBeforeTail;
  uint16_t plainRuns;  // in use
};

// A plain run of the file: [start, end).
struct PlainRun {
  platform::FileOffset start;
  platform::FileOffset end;
};

struct KeptLineIndex {
  LineIndexState state;
  LineCheckpoint entries[platform::kLineIndexEntries];
  PlainRun plainRuns[platform::kPlainRuns > 0 ? platform::kPlainRuns : 1];
};

// Puts the index aside in `kept`; false when it is not valid (a count still
// going on, or none made).
bool keepLineIndex(KeptLineIndex& kept);
// The index `kept` is the index again.
void takeBackLineIndex(const KeptLineIndex& kept);

// ---- For the tests -------------------------------------------------------

struct LineIndexView {
  bool valid;
  bool growing;  // being recorded: the checkpoints so far are used
  platform::FileOffset spacing;
  uint16_t count;  // entries in use
  const LineCheckpoint* entries;
  bool hasTail;
  LineCheckpoint tail;
};
LineIndexView viewLineIndex();

}  // namespace viewer
