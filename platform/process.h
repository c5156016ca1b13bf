// The running program: its command line, the DOS version, its exit, its
// standard output.
#pragma once

#include <cstdint>

// Each target's own limits, kLongestCommandTail among them (see
// platform/files.h).
#include "platform_limits.h"

namespace platform {

struct DosVersion {
  uint8_t major;
  uint8_t minor;  // 3.30 reports 30, 3.10 reports 10
};
DosVersion dosVersion();

// The text after the program's name on its command line, as typed, without
// the closing CR (DOS: the PSP's count byte at 0x80 and the text from 0x81;
// the host joins the arguments with single blanks). At most
// kLongestCommandTail bytes, with a NUL behind them.
const char* commandTail(uint16_t& length);

// Whether the `length` bytes of the command tail from `start` (0-based) may
// be taken as a switch. On DOS a switch counts wherever it stands, also
// inside a name. On Linux, where "/" separates directories, only as an
// argument of its own.
bool switchMayStandAt(uint16_t start, uint16_t length);

// Writes bytes to standard output (handle 1) as they are.
void writeStandardOutput(const char* text, uint16_t length);
// Writes bytes to standard error as they are: the messages of the Linux
// programs (DOS programs write every message to standard output, and never
// call it).
void writeStandardError(const char* text, uint16_t length);

[[noreturn]] void exitProcess(uint8_t status);

}  // namespace platform
