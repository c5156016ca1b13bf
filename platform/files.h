// File and drive services, with DOS semantics on every target.
//
// Every call that can fail returns the operating system's error code: 0 for
// success, otherwise a DOS error code (DosErrorCode below). Names are
// NUL-terminated byte strings. Files are only ever opened for reading. File
// offsets are FileOffset, as wide as the target chooses (platform_limits.h:
// 32 bits on DOS, 64 on Linux).
//
// These are raw system calls. Inside a file operation they are made through
// fileCall() (common/dos_error.h), which notices a critical error raised
// during the call.
#pragma once

#include <cstdint>
#include <type_traits>

// Each target's own limits (platform/dos/include/, platform/host/include/;
// the build puts the target's folder on the include path): the longest file
// name a user may give, kLongestFileName, in characters without the NUL;
// the width of file offsets, FileOffset, and of line numbers, LineNumber.
#include "platform_limits.h"
// isDirectorySeparator().
#include "platform/conventions.h"

namespace platform {

static_assert(std::is_unsigned<FileOffset>::value, "a file position counts bytes from the start");
static_assert(std::is_signed<LineNumber>::value, "a line number carries the end mark as its sign");

// The distance a seek moves, backward when negative: FileOffset's width.
using FileDistance = std::make_signed_t<FileOffset>;

using DosCode = uint16_t;

// The error codes the programs and their file layers name. 1 to 18 are the
// system's own codes of a failed file call. The file operations' own
// conditions (19 to 31) share the code table of common/dos_error.cpp with
// them, so a call that fails with such a number is mapped by the same row.
namespace DosErrorCode {
constexpr DosCode InvalidFunction = 1;
constexpr DosCode FileNotFound = 2;
constexpr DosCode PathNotFound = 3;
constexpr DosCode TooManyOpenFiles = 4;
constexpr DosCode AccessDenied = 5;
constexpr DosCode InvalidHandle = 6;
constexpr DosCode InsufficientMemory = 8;
constexpr DosCode NoMoreFiles = 18;
// The file operations' own conditions.
constexpr DosCode BadFileName = 19;         // empty, or longer than the longest name taken
constexpr DosCode DiskFull = 21;            // a write found no room left (platform/standard_input.h)
constexpr DosCode ReadBufferTooSmall = 27;  // a read block shorter than 256 bytes
constexpr DosCode LockViolation = 30;       // reported through a critical error (DOS 3 and later)
constexpr DosCode SharingViolation = 31;    // reported through a critical error (DOS 3 and later)
// What a call fails with after a critical error was answered "fail".
constexpr DosCode FailedOnCriticalError = 83;
// A seek to a position before the start of the file (DOS under Windows NT;
// classic DOS accepts the seek and fails the next read).
constexpr DosCode NegativeSeek = 131;
}  // namespace DosErrorCode

// The extended error code of the system call that failed last (DOS 3 and
// later keep it for the extended error query; 0 on DOS 2). After a call
// that failed with FailedOnCriticalError it need not say what the device
// reported (MS-DOS gives 83 again; the Linux layer 19 to 31 for the device
// error codes 0 to 12): that is what the critical-error handler learns
// (platform/critical_error.h), so the file operations take it from there.
// Ask right after the failure: the next system call replaces it.
uint16_t lastExtendedError();

// Directory entry attribute bits, and the two search masks the programs use.
namespace FileAttr {
constexpr uint8_t ReadOnly = 0x01;
constexpr uint8_t Hidden = 0x02;
constexpr uint8_t System = 0x04;
constexpr uint8_t Volume = 0x08;
constexpr uint8_t Directory = 0x10;
constexpr uint8_t Archive = 0x20;
constexpr uint8_t FilesOnly = 0x27;     // files of any kind, no directories
constexpr uint8_t FilesAndDirs = 0x37;  // files and directories
}  // namespace FileAttr

// What a directory search reports of one match.
struct DirEntry {
  uint8_t attributes;
  FileOffset size;
  char name[13];  // the 8.3 name; longer host names are cut to 12 bytes
};

// Starts a directory search for `name` (which may hold the wildcards '*' and
// '?') with an attribute mask, and reports the first match.
DosCode findFirst(const char* name, uint8_t attributeMask, DirEntry& entry);
// Reports the next match of the search findFirst started; NoMoreFiles at
// the end.
DosCode findNext(DirEntry& entry);
// The whole name of the entry the last successful findFirst or findNext
// reported (DirEntry::name is cut where host names are longer than DOS's),
// NUL-terminated, into `name`, which holds `capacity` bytes. False, with
// nothing written, when it does not fit or the last search call failed.
bool foundEntryName(char* name, uint16_t capacity);

// isDirectorySeparator(c), whether `c` separates directories in the names
// these services take ("\" on every target, "/" too on Linux), is each
// target's choice: platform/conventions.h.

DosCode openForReading(const char* name, uint16_t& handle);
// Reads up to `count` bytes; `bytesRead` is 0 at the end of the file.
DosCode readFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead);

// Moves the file position by `distance` from the origin and reports where it
// now stands. From the start the distance is a position: all its bits
// count, as DOS takes it. A position before the start of the file is
// refused (NegativeSeek on Linux and in the fake; classic DOS accepts it
// and fails the next read), and the position stays.
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };
DosCode seekFile(uint16_t handle, FileDistance distance, SeekFrom origin, FileOffset& newPosition);
DosCode closeFile(uint16_t handle);

// What tells whether an open file has changed: its size, and a word that
// changes when the file is written (DOS: its date and time, kept in
// 2-second steps; Linux: its modification and status-change times and
// which file it is, folded into one word). Reading does not change it.
struct FileStamp {
  FileOffset size;
  uint32_t written;
};
// The stamp of the open file `handle`; its file position is kept.
DosCode stampFile(uint16_t handle, FileStamp& stamp);

// Whether `name` still names the file open as `handle`: `same` is false
// only when the name now names another file (one renamed over it, as logs
// rotate); true when it names that file, or none at all. Where the viewer
// follows growth (platform::viewerFollowsGrowth(): Linux); DOS answers true.
DosCode nameStillNamesFile(const char* name, uint16_t handle, bool& same);

// Drives are numbered from 0 (A:).
uint8_t currentDrive();
// Makes `drive` current if it exists; otherwise the current drive stays.
void selectDrive(uint8_t drive);

}  // namespace platform
