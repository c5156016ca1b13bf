// Test doubles of the platform services: an in-memory file system with
// fault injection, a fake tick clock, a captured standard output, a
// scripted standard input, a DOS memory image and recorded port writes.
// Each test starts with resetAll().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/critical_error.h"
#include "platform/files.h"
#include "platform/process.h"

namespace fake {

// ---- Misuse ----------------------------------------------------------------
// A use that the real service would not survive or that breaks the rules of
// the services (the screen used outside StartScreen() and StopScreen(), a
// key waited for when the test queued none, memory outside the first MiB,
// ...) is reported as a GoogleTest failure of the running test that names
// it. The fake then returns a harmless answer (said where it is defined):
// nothing is thrown through the code under test, which is built without
// exceptions. A test that provokes a misuse on purpose checks for it with
// EXPECT_NONFATAL_FAILURE (gtest/gtest-spi.h).

// Puts every fake back into its starting state: no files, drives A: to C:
// with C: current, DOS 5.0, an empty command tail, no output, tick count 0,
// a zeroed memory image, no recorded port writes, the DOS habits, standard
// input a terminal.
void resetAll();

// ---- Files ---------------------------------------------------------------
// Names are stored as given and matched case-sensitively (the programs
// upper-case every name they are given); '*' and '?' in a search name match
// as on DOS, with "*.*" matching every name. Directories are separated by
// "\\" (and by "/" too after useSlashAsSeparator(true), as on Linux). A
// search reports names cut to 12 bytes in DirEntry, whole through
// foundEntryName().
void addFile(const std::string& name, const std::string& contents, uint8_t attributes = platform::FileAttr::Archive);
// A file of `size` bytes (4 GiB and more allowed) made of `pattern` repeated,
// for files too large to hold. A file longer than FileOffset reaches (4 GiB
// or more where it has 32 bits, as on DOS) presents itself as ending at the
// largest FileOffset; with 64 bits every byte of it is there.
void addRepeatingFile(const std::string& name, const std::string& pattern, uint64_t size);
void addDirectory(const std::string& name);
// Gives the file `name` new contents, as a program writing it would: files
// open on it read the new bytes, and its stamp (stampFile) changes.
void changeFile(const std::string& name, const std::string& contents);
// Puts a new file with `contents` in the place of `name`, as renaming
// another file over it does: files open on the old one go on reading it
// (its stamp stays), the name opens the new one.
void replaceFile(const std::string& name, const std::string& contents);
// Drive letters that exist, for instance "ABC"; the current drive is kept
// when it is among them, else the first becomes current.
void setDrives(const std::string& letters);

// ---- Reading a file's parts beside the program (platform/parallel_scan.h) ----
// The parts are read in order on the test's thread, through the job's
// handle (so planned read faults hit them): all of them at the first
// scanProgress() after startScan(), unless the scan is held; a held scan
// reads only the parts the test releases.
void holdScan(bool held);
void releaseScanParts(uint16_t parts);
// startScan() fails with `code` from now on (0: it starts again).
void refuseScan(platform::DosCode code);
struct ScanRecord {
  int starts;  // scans started since the reset
  int stops;   // scans stopped before their end
  bool running;
  uint16_t parts;  // of the last scan started
  platform::FileOffset partLength;
  uint16_t partsDone;
};
ScanRecord scanRecord();

enum class Call { FindFirst, FindNext, Open, Read, Seek, Close, Stamp };
// The nth call (1 = the next one) of that kind from now fails with `code`.
void failCall(Call which, int nth, platform::DosCode code);
// The nth call of that kind from now raises a critical error. With the
// program's handler installed the call fails and the error can be taken;
// without it the operating system would ask the user: that is counted by
// osPromptsShown() and the call fails, as after the answer "Fail". Either
// way the call fails with code 83 (fail on a critical error), which
// lastExtendedError() then reports too, as MS-DOS does: only the handler
// learns the device's error (`deviceCode`, and `extendedCode`, or, when
// that is 0, 19 + deviceCode, as its extended error). A planned failure
// reports its code, and a call without a fault 0.
void raiseCriticalError(Call which, int nth, uint8_t deviceCode, uint16_t extendedCode = 0);
// Reads of bytes at or beyond `offset` of any file fail (error 30) from now;
// kNoReadFailure (as after resetAll()) ends that.
constexpr platform::FileOffset kNoReadFailure = ~platform::FileOffset{0};
void failReadsFrom(platform::FileOffset offset);
// Reads deliver at most `bytes` bytes per call (0 = no limit).
void limitReadSize(uint16_t bytes);

int callCount(Call which);
// The largest byte count any read has asked for since resetAll().
uint16_t largestReadRequest();
int openHandleCount();
int handlerInstallCount();
int handlerRestoreCount();
bool criticalHandlerInstalled();
int osPromptsShown();
// Whether "/" separates directories as well as "\\" (the Linux rule); off
// after resetAll().
void useSlashAsSeparator(bool on);

// ---- Process -------------------------------------------------------------
void setDosVersion(uint8_t major, uint8_t minor);
// The command tail as DOS hands it over: a switch counts anywhere in it.
void setCommandTail(const std::string& tail);
// The tail as the Linux programs form it: the arguments joined by single
// blanks, a switch counting only as an argument of its own.
void setCommandArguments(const std::vector<std::string>& arguments);
// The environment of platform/arguments.h: none after resetAll(). (The
// argument list is what setCommandArguments() gave, or the words of the
// tail setCommandTail() gave.)
void setEnvironmentVariable(const std::string& name, const std::string& value);
const std::string& standardOutput();
void clearStandardOutput();
// exitProcess() never returns, and the logic never calls it: the fake ends
// the test program with a message naming the status (a test that means to
// see it uses EXPECT_DEATH).

// ---- Habits (platform/conventions.h) -----------------------------------
// The DOS habits after resetAll(): lines of standard output end with CR LF,
// the viewer takes no pager keys, never reads standard input, and the path
// file name follows DOS's syntax. Each can be switched to the Linux habit:
// LF alone; q, the space bar and b while a file is shown; standard input
// shown when it is not a terminal or "-" names it; a path file name as the
// shell gives it. handPathToShell() makes routel hand its PATH to the
// shell (platform/shell_path.h) as on Linux; useUtf8Streams() makes what is
// written to standard output and error UTF-8 text, as on Linux.
void useLinuxLineEnds(bool on);
void usePagerKeys(bool on);
void readStandardInput(bool on);
void useLinuxPathFileNames(bool on);
// The Linux viewer's ways (platform/conventions.h): names as given, tabs
// of 8, the options -S and -x N, long lines wrapped.
void useLinuxViewerWays(bool on);
// The viewer follows files that grow and counts on what was added
// (platform::viewerFollowsGrowth()).
void followGrowth(bool on);
void handPathToShell(bool on);
void useUtf8Streams(bool on);

// ---- Pattern search (platform/pattern_search.h) ----------------------------
// After resetAll() there is none, as on DOS: patternsSearched() is false and
// a use of the other services is a misuse. useLinuxPatterns(true) gives
// the Linux answer, with a small matcher of its own in place of the C
// library's: "." is any byte but a line feed, "^" first and "$" last anchor
// at line starts and ends (as the text's startsLine and endsLine allow, and
// beside line feeds), every other byte stands for itself (a letter for
// both its cases where case is ignored); a pattern holding "(" does not
// compile, with the message kFakePatternMessage. Every compile and search
// is recorded.
constexpr char kFakePatternMessage[] = "fake: parenthesis not closed";
void useLinuxPatterns(bool on);
struct PatternRecord {
  std::string compiled;    // the pattern in force ("" before the first)
  bool ignoreCase;         // as it was compiled
  int compiles;            // calls, failed ones too
  int searches;            // findPattern calls
  uint64_t bytesSearched;  // the bytes from `from` to each text's end, summed
};
const PatternRecord& patternRecord();

// ---- The PATH handed to the shell (platform/shell_path.h) ----------------
// Every entry is kept but those a test refuses, each with its reason. The
// assignment goes to standard output as the kept entries joined by ":" and
// a line end, unless a test makes it fail.
void refusePathEntry(const std::string& entry, const char* reason);
void failPathAssignment(const char* reason);
const std::vector<std::string>& keptPathEntries();
int pathAssignmentsWritten();
const std::string& standardError();

// ---- Standard input (platform/standard_input.h) --------------------------
// After resetAll() standard input is a terminal, and no copy exists.
// pipeStandardInput() makes it a pipe that brings `pieces`, one a read: a
// read takes at most the count asked for, the rest of its piece coming
// with the next read; an empty piece is a read that finds nothing arrived
// during its wait, which takes a tick of the fake clock. After the last
// piece the input has ended. Using these services where the real program
// could not (reading before the copy exists or after stopping, reading
// again after the end, a second copy) is a misuse.
void pipeStandardInput(const std::vector<std::string>& pieces);
// Makes `name` a compressed file whose decompressed text the reads bring as
// `pieces` (as a pipe brings them), breaking off at damage when `damaged`.
void compressFile(const std::string& name, const std::vector<std::string>& pieces, bool damaged);
// The copy's name in the fake file system, where createInputCopy() makes
// it.
extern const char kInputCopyName[];
// Planned failures: the creation of the copy, the nth read of standard
// input from now, the nth write of the copy from now.
void failInputCopyCreation(platform::DosCode code);
void failStandardInputRead(int nth, platform::DosCode code);
void failInputCopyWrite(int nth, platform::DosCode code);
// Called before each read of standard input, with the number of reads made
// so far.
void onStandardInputRead(std::function<void(int readsMade)> hook);
// What was copied so far, whether reading has stopped, the reads made.
const std::string& inputCopy();
bool standardInputStopped();
int standardInputReads();
// Whether the viewer has asked polls to end when standard input has bytes
// (platform::wakeOnStandardInput()).
bool pollsWakeOnStandardInput();

// ---- Ctrl-Break ----------------------------------------------------------
enum class BreakHandling { DosDefault, EndRun, GoOn };
// What the program chose (DosDefault until it chooses), and for EndRun the
// status it gave.
BreakHandling breakHandling();
uint8_t breakExitStatus();
// DOS notices a Ctrl-Break at the nth write to standard output from now
// (1 = the next one) and enters the handler in force: with DosDefault the
// handler the program inherited ends it with status 0, with EndRun the
// program's ends it with its status, with GoOn the write is carried out.
// Once the program has ended, nothing it does afterwards takes effect: its
// output and its memory writes are dropped.
void breakAtOutput(int nth);
// The exit status of a program that a Ctrl-Break ended, or -1.
int endedByBreak();

// ---- Memory block --------------------------------------------------------
// From now on obtainMemoryBlock() has no memory to give.
void refuseMemoryBlock();
// The block obtainMemoryBlock() gave (empty before).
const std::vector<uint8_t>& memoryBlock();

// ---- Ticks ---------------------------------------------------------------
// The clock advances one tick each time the code under test pauses, so no
// test sleeps; elapsedTicks() tells how long the code waited.
uint32_t elapsedTicks();
// Calls `hook` at every pause, with the tick count before it advances.
void onPause(std::function<void(uint32_t tick)> hook);
// From now on the clock also advances one tick after each reading of it,
// for code that watches the clock while it works (off after resetAll()).
void advanceTickOnEveryRead(bool on);

// ---- DOS memory ----------------------------------------------------------
// A 1 MiB image of conventional memory, zeroed by resetAll().
std::vector<uint8_t>& memoryImage();
void setOwnPspSegment(uint16_t segment);
// What firstMemoryControlBlock() gives; 0 after resetAll().
void setFirstMemoryControlBlock(uint16_t segment);
// What upperMemoryChainStart() gives; platform::kNoUpperMemory after
// resetAll().
void setUpperMemoryChainStart(uint16_t segment);
// True when the code under test touched nothing outside [first, last] (as
// linear addresses) since the last resetAll() or clearMemoryAccessLog().
struct MemoryAccess {
  uint32_t address;
  bool write;
};
const std::vector<MemoryAccess>& memoryAccessLog();
void clearMemoryAccessLog();

// ---- Ports ---------------------------------------------------------------
struct PortWrite {
  uint16_t port;
  uint8_t value;
  uint32_t tick;  // the tick count when it was written
};
const std::vector<PortWrite>& portWrites();
// Decides what readPort gives; by default the last value written (0 before).
void onPortRead(std::function<uint8_t(uint16_t port)> reader);

}  // namespace fake
