// Writing one variable into the environment block of the parent process
// (normally the command interpreter), so that it outlasts the program.
//
// Works directly on DOS memory through the platform's memory access: the
// PSP of a process (parent segment at offset 16h, environment segment at
// 2Ch), the memory control block (MCB) one paragraph below a block
// (signature "M", or "Z" for the last block, at offset 0, owner at offset 1,
// size in paragraphs at offset 3; from the first MCB that DOS names, and
// from the first MCB of upper memory, each block's MCB follows the one
// before it), and the block itself: NUL-
// terminated NAME=value entries, an empty entry (the end marker), and behind
// it a word count n and n NUL-terminated trailing strings (from DOS 3 on;
// DOS 4 and later count them as used room).
//
// Nothing is ever read or written outside the block (beyond the PSP words
// and the MCBs that lead to it), and the block is left valid on every path:
// it is written only once the new variable is known to fit.
#pragma once

#include <cstdint>

#include "platform/process.h"

namespace pathset {

enum class EnvironmentUpdateStatus : uint8_t {
  Updated = 0,                // the variable was written
  EnvironmentNotFound = 102,  // no parent, or no block of the parent's (locateMasterEnvironment)
  // The block found is not a valid environment (no end marker within its
  // size, an entry running past its end, a size beyond one segment), or
  // the text is not NAME=value: nothing was written.
  InvalidEnvironment = 103,
  NoWorkingStorage = 104,       // the name is too long for its working copy
  OutOfEnvironmentSpace = 105,  // the new variable does not fit; the old one stays
};

struct EnvironmentBlock {
  uint16_t segment;
  uint16_t size;       // S, in bytes (the MCB's paragraphs times 16)
  uint16_t endMarker;  // E, the offset of the empty entry that ends the list
};

enum class LocateOutcome : uint8_t { Located, NotFound, Malformed };

// Writes `text` (NAME=value, `length` bytes, no NUL inside) into the parent's
// environment block in place of the first variable of that name; the name
// is upper-cased when written, the value copied as it is. The new variable
// becomes the last entry. Changes nothing but the parent's block.
EnvironmentUpdateStatus updateMasterEnvironment(const char* text, uint16_t length);

// Finds the parent's environment block and its end marker. NotFound: the
// program's PSP names no parent or no block, the block named is the
// parent's own PSP segment, or the paragraph in front of the block is not
// an MCB ("M" or "Z") that names the parent as owner and that one of DOS's
// chains of MCBs reaches (the conventional one, or the one in upper memory:
// a block there is taken whether upper memory is linked or not). Malformed: the block fails the checks of
// InvalidEnvironment.
LocateOutcome locateMasterEnvironment(EnvironmentBlock& block);

// The room F for a new variable, which fits when its length L <= F - 2.
// DOS 3 and below: S - E (trailing strings may be pushed off the end).
// DOS 4 and later: the bytes behind the last trailing string, when the
// count word is plausible (1 to (S - E + 1) / 2) and every string ends
// inside the block; otherwise S - E.
uint16_t freeSpace(const EnvironmentBlock& block);

// Where a top-level shell of this DOS version keeps the segment of its
// environment block, as an offset into its PSP segment.
uint16_t shellEnvironmentOffset(platform::DosVersion version);

}  // namespace pathset
