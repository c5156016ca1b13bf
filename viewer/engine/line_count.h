// Counting the lines of a file, for the total the status line shows.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "viewer/engine/line_feeds.h"
#include "viewer/engine/line_index.h"

namespace viewer {

// The smallest read block countLines() takes.
constexpr uint16_t kSmallestCountBlock = 256;
// The read block the viewer counts with: the platform's block for a pass
// through a whole file (4,096 bytes on DOS, larger on Linux).
constexpr uint16_t kLineCountBlock = platform::kWholeFileReadBlock;

// countLineFeeds(data, length), the line feeds among `length` bytes at
// `data`: viewer/engine/line_feeds.h.

// The number of lines of the file `name`, read from its start in blocks of
// `blockLength` bytes through `block`: the lines the browse window numbers.
// Every line feed ends a line; a last line without a line feed counts too;
// a single Ctrl-Z as the file's very last byte, right after a line feed
// (or as the whole file), is the old end-of-file mark and not a line. So
// "a CR LF b" and "a LF b LF" have 2 lines, "a CR LF b CR LF Ctrl-Z" has 2,
// "a CR LF b Ctrl-Z" has 2 and "a CR b" has 1. The count is a
// platform::LineNumber (32 bits on DOS, 64 on Linux) and stops at its
// largest value (2,147,483,647 on DOS), where the window's line number
// stops too.
//
// A file operation: -1 when the file cannot be read, with the error
// recorded (a name that is empty or too long: bad file name; a block
// shorter than 256 bytes: buffer too small; a failed open or read: its
// code; a device error: through the critical-error handling). A read that
// fails part of the way gives -1 too, never the count of part of the file.
platform::LineNumber countLines(const char* name, uint8_t* block, uint16_t blockLength);

// The same count of the file open as `handle`, which `name` names or named
// (the file the window shows, counted again once it has been written),
// read from its start; the line index is made anew for it, and none is
// left when the count fails. The file position is left at the end.
platform::LineNumber countLinesOfOpenFile(const char* name, uint16_t handle, uint8_t* block, uint16_t blockLength);

// The lines of bytes taken in order from a file's start, block by block,
// by the rules of countLines(); every block also goes to the line index
// (line_index.h, between startLineIndex() and its completion). The copy
// of standard input counts its blocks so as they arrive.
class LineTally {
 public:
  LineTally() = default;
  // A tally that goes on from `lineFeeds` line feeds taken, the bytes after
  // the last of them being `lastLength` (2 for more) ending in `lastByte`.
  LineTally(LineFeedCount lineFeeds, uint8_t lastLength, uint8_t lastByte)
      : lineFeeds_(lineFeeds), lastLength_(lastLength), lastByte_(lastByte) {}
  // Takes the next `length` bytes; their line feeds.
  uint32_t add(const uint8_t* block, uint16_t length);
  // The lines of the bytes taken so far.
  platform::LineNumber lines() const;

 private:
  LineFeedCount lineFeeds_ = 0;
  uint8_t lastLength_ = 0;  // bytes after the last line feed taken: 0, 1, or 2 for more
  uint8_t lastByte_ = 0;    // the last byte taken
};

// ---- A file that grows -------------------------------------------------------
// Where the viewer follows a file that grows (platform::viewerFollowsGrowth():
// Linux), a file that was written after its count (a log, a file being
// followed) is counted on from where the count ended, when it has only grown:
// it is longer, and the last bytes counted are still the same
// (kGrowthCheckBytes of them, read again). Only the bytes added are read; they
// go into the count and the line index, which then hold for the file as it is.
// A file that got shorter, or whose last bytes counted have changed (written
// again rather than added to), is counted again whole by the caller.

constexpr uint16_t kGrowthCheckBytes = 64;

// What countOnAfterGrowth() came to.
enum class Growth : uint8_t {
  CountedOn,     // the bytes added are counted: the total is the file's
  NotAGrowth,    // shorter, or written again (the last bytes counted differ)
  NothingToGoOn  // no count to go on from, growth not followed, or a call failed
};

// The file open as `handle` has a new stamp (fileStillAsCounted() is false):
// counts on from the end of its last count when it has only grown, as a file
// operation, giving the new total in `total`. Otherwise the caller counts the
// file again (a call that failed has dropped the index).
Growth countOnAfterGrowth(uint16_t handle, uint8_t* block, uint16_t blockLength, platform::LineNumber& total);

// ---- The count beside the browsing -------------------------------------------
// Where the platform reads files beside the program (Linux:
// platform/parallel_scan.h, several parts of the file at once), the count
// of a file larger than kLargestCountAtOnce goes on while the file is
// browsed: startLineCount() returns kCountGoesOn at once, and the viewer's
// loop calls followLineCount() now and then, which takes in what the
// count has done (its checkpoints go into the line index at once, so End,
// a seek and go to line use them while the rest is counted) and gives the
// total once the count has ended. Elsewhere (DOS), and for smaller files,
// startLineCount() counts at once, as countLines(). Both give the same
// total, and the same index. The count of standard input's copy, once the
// input has ended, can be made the same way.

// The total while the count goes on.
constexpr platform::LineNumber kCountGoesOn = -2;
// A file up to this size is counted at once: less than a millisecond when
// its pages are in memory.
constexpr platform::FileOffset kLargestCountAtOnce = 1024 * 1024;
// The smallest part the count beside the browsing reads as one, and the
// step of larger ones: each part is one stretch of the line index, so
// checkpoints lie as close as the sequential count's blocks give them.
constexpr platform::FileOffset kSmallestBesideCount = 65536;

// Starts the count of `name` (a count still going on is stopped first, as
// countLines() does):
// kCountGoesOn when it goes on beside the browsing, else the total (or -1)
// as countLines() gives it, with `block` as its read block. A file
// operation as countLines() is: what keeps the file from being counted is
// recorded. A read that fails later, beside the browsing, makes the total
// -1 and leaves no index.
platform::LineNumber startLineCount(const char* name, uint8_t* block, uint16_t blockLength);

// Takes in what the count beside the browsing has done since the last call:
// kCountGoesOn while it goes on, then the total (or -1 when it failed).
// With no count going on, the result of the last one.
platform::LineNumber followLineCount();

// How far the count has come: the bytes counted so far, of the file's size
// when it started (both the size once the count has ended).
struct LineCountProgress {
  platform::FileOffset counted;
  platform::FileOffset size;
};
LineCountProgress lineCountProgress();

// Stops a count that goes on: its index is dropped, and followLineCount()
// gives -1. Nothing happens when none goes on.
void stopLineCount();

}  // namespace viewer
