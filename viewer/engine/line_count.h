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
  // Takes the next `length` bytes; their line feeds.
  uint32_t add(const uint8_t* block, uint16_t length);
  // The lines of the bytes taken so far.
  platform::LineNumber lines() const;

 private:
  LineFeedCount lineFeeds_ = 0;
  uint8_t lastLength_ = 0;  // bytes after the last line feed taken: 0, 1, or 2 for more
  uint8_t lastByte_ = 0;    // the last byte taken
};

}  // namespace viewer
