// Limits and number widths of the Linux target (included by platform/files.h).
#pragma once

#include <cstdint>

namespace platform {

// The longest file name, in characters without its NUL, that a user may
// give: a Linux path of up to PATH_MAX (4,096) bytes with its NUL.
constexpr uint16_t kLongestFileName = 4095;

// The longest command tail, the arguments joined by single blanks: room for
// the longest name, a switch and the blanks between them twice over. A
// longer tail is cut there; the name it holds is too long in any case.
constexpr uint16_t kLongestCommandTail = 2 * (kLongestFileName + 1) - 1;

// The read block of a pass through a whole file (the viewer's line count):
// 60 KiB, the largest multiple of the page size that a read's 16-bit count
// takes; fewer system calls than 4,096 bytes for the same count.
constexpr uint16_t kWholeFileReadBlock = 61440;

// A position in a file, and the distance a seek moves (platform/files.h
// makes the signed type of the same width): 64 bits, as Linux's own file
// offsets, so that every byte of a file of any size has one.
using FileOffset = uint64_t;

// A line number of the viewer, and its count of a file's lines: 64 bits,
// signed (the window's line number carries the end mark as its sign, a
// failed count reads -1), as many as a file of any size holds.
using LineNumber = int64_t;

// The vectors the line feed scans use, in bytes: 16, one SSE2 register on
// x86-64 (one NEON register on ARM).
constexpr unsigned kScanVectorBytes = 16;

// Entries of the line-position index (viewer/engine/line_index.h): 512 of 16
// bytes (a 64-bit offset and line count each), 8 KiB; checkpoints 2 to
// 4 MiB apart in a file of 1 GiB.
constexpr uint16_t kLineIndexEntries = 512;

// The row starts the viewer keeps of a long wrapped line (one every so many
// rows, engine/row_checkpoints.h): a 20 MiB line of 260,000 rows keeps one
// every 64 rows, so a row up is found again from at most 64 rows before.
constexpr uint16_t kRowCheckpoints = 4096;

// The stretches of plain text the line index keeps (viewer/engine/
// line_index.h: runs of printable ASCII without a line feed, which wrap
// into rows of the window's width), 16 bytes each: the long lines of a file
// walked over without reading them.
constexpr uint16_t kPlainRuns = 64;

// The most parts a file is read in by the line count beside the browsing
// (platform/parallel_scan.h): parts of 64 KiB or more, so that a file of
// 1 GiB has 4,096 parts of 256 KiB and a larger file larger parts.
constexpr uint16_t kScanParts = 4096;

// The files the viewer's command line names at most (viewer/commands/
// file_list.h): 1,024, each with its place, about 64 bytes apiece; names
// beyond them are left out.
constexpr uint16_t kListedFiles = 1024;

}  // namespace platform
