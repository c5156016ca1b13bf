// What a rejected record gets: on DOS three tones, three lines and a pause
// of about five seconds; where routel hands the PATH to the shell (Linux)
// the three lines alone, with the reason named. Then the run goes on with
// the next record. reportRejectedRecord is the name its interface fixes.
//
// The record is shown with each control character (00h to 1Fh, 7Fh) as a
// visible mark, "^" and the character 40h above it ("^[" for ESC, "^@" for
// NUL) or "^?" for DEL, so that a path file cannot drive the terminal (an
// escape sequence, or an ANSI.SYS key redefinition on DOS). On DOS the
// bytes from 80h up are PC characters and show as such; where the text
// written is UTF-8 (Linux, platform::standardStreamsCarryUtf8) a byte that
// is not part of a well-formed character, and a C1 control (U+0080 to
// U+009F, which terminals obey as they obey ESC), shows as cat -v writes
// it: "M-" and the mark or the character of its low seven bits ("M-^[" for
// 9Bh). A "^" of the record shows as itself: the report is for reading,
// not for taking back.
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
