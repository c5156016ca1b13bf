// What a rejected record gets: three tones, three lines and a pause of
// about five seconds; then the run goes on with the next record.
#pragma once

#include <cstdint>

// Beeps, prints
//   Routel - invalid drive specification: <record>
//   Path file record #<recordNumber>
//   Continuing with next record
// (the same text for every kind of rejection), lowers acceptedCount by one
// and pauses 90 ticks.
void reportRejectedRecord(const char* record, uint16_t length, int16_t recordNumber, int16_t& acceptedCount);
