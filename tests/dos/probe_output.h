// Standard output of the DOS test programs, which the DOSBox tests read.
#pragma once

#include <cstdint>

#include "common/ascii.h"
#include "platform/process.h"

inline void writeText(const char* text) { platform::writeStandardOutput(text, textLength(text)); }

inline void writeNumber(int32_t value) {
  char digits[11];
  platform::writeStandardOutput(digits, formatDecimal(value, digits));
}

// A number followed by one blank, as the programs themselves print counts.
inline void writeCount(int32_t value) {
  writeNumber(value);
  writeText(" ");
}
