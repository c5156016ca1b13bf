// What a rejected record gets: three tones, three lines and a pause of
// about five seconds; then the run goes on with the next record.
// reportRejectedRecord is the name its interface fixes.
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

}  // namespace pathset
