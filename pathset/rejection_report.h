// What a rejected record gets: on DOS three tones, three lines and a pause
// of about five seconds; where routel hands the PATH to the shell (Linux)
// the three lines alone, with the reason named. Then the run goes on with
// the next record. reportRejectedRecord is the name its interface fixes.
//
// The record is shown with each control character (00h to 1Fh, 7Fh) as a
// visible mark, "^" and the character 40h above it ("^[" for ESC, "^@" for
// NUL) or "^?" for DEL, so that a path file cannot drive the terminal (an
// escape sequence, or an ANSI.SYS key redefinition on DOS). A "^" of the
// record shows as itself: the report is for reading, not for taking back.
#pragma once

#include <cstdint>

namespace pathset {

// Beeps, prints
//   Routel - invalid drive specification: <record>
//   Path file record #<recordNumber>
//   Continuing with next record
// (the same text for every kind of rejection) and pauses 90 ticks. The
// caller's count of accepted entries is not touched: it only ever rises,
// when an entry is appended.
void reportRejectedRecord(const char* record, uint16_t length, uint32_t recordNumber);

// The report of an entry the shell's PATH cannot take: the same lines with
// the reason in place of "invalid drive specification"
//   Routel - directory not found: <record>
// and neither tones nor a pause, so that a login script never stalls.
void reportRefusedEntry(const char* record, uint16_t length, uint32_t recordNumber, const char* reason);

}  // namespace pathset
