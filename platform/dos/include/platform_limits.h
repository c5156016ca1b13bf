// Limits and number widths of the DOS target (included by platform/files.h).
#pragma once

#include <cstdint>

namespace platform {

// The longest file name, in characters without its NUL, that a user may
// give: DOS's file calls take a path of at most 64 characters.
constexpr uint16_t kLongestFileName = 64;

// The longest command tail: the PSP holds at most 127 characters and the
// closing CR.
constexpr uint16_t kLongestCommandTail = 127;

// The read block of a pass through a whole file (the viewer's line count):
// 4,096 bytes, as much as the .COM can spare beside its browse buffer and
// its stack in its one 64 KiB segment.
constexpr uint16_t kWholeFileReadBlock = 4096;

// A position in a file, and the distance a seek moves (platform/files.h
// makes the signed type of the same width): 32 bits, what DOS's file calls
// take. A FAT file ends below 4 GiB, so every byte of every file has one.
using FileOffset = uint32_t;

// A line number of the viewer, and its count of a file's lines: 32 bits,
// signed, so that the window's line number can carry the end mark as its
// sign and a failed count can read -1. Both stop at 2,147,483,647.
using LineNumber = int32_t;

// The vectors the line feed scans use, in bytes: none, the 386 has no
// vector registers; the scans take 32-bit words.
constexpr unsigned kScanVectorBytes = 0;

// Entries of the line-position index (viewer/engine/line_index.h): 64 of 8 bytes,
// 512 bytes of the .COM's one segment; checkpoints 256 to 512 KiB apart in
// a file of 16 MiB.
constexpr uint16_t kLineIndexEntries = 64;

// Long lines are cut on DOS, never wrapped: no row starts are kept.
constexpr uint16_t kRowCheckpoints = 1;

// Lines never wrap on DOS: no stretches of plain text are kept.
constexpr uint16_t kPlainRuns = 0;

// No reading beside the program (platform/parallel_scan.h): DOS runs one
// thing at a time, and the line count reads the file before browsing.
constexpr uint16_t kScanParts = 0;

// The files the viewer's command line names at most (viewer/commands/
// file_list.h): one, as DOS's command line names one file.
constexpr uint16_t kListedFiles = 1;

}  // namespace platform
