// How the Linux file layer reports a failed system call in DOS terms.
#pragma once

#include "platform/files.h"

namespace host {

// What an errno value means to a DOS program: the DOS error code the call
// fails with and, for a failing device, the device error code a critical
// error reports.
struct ErrnoMeaning {
  platform::DosCode code;
  bool deviceFailure;
  uint8_t deviceCode;  // meaningful only for a device failure
};

// The meaning of an errno value (the table in errno_meaning.cpp).
ErrnoMeaning errnoMeaning(int errnoValue);

// Reports a failed system call. A device failure is noted as a critical
// error when the program's handler is installed, exactly as DOS would raise
// one. Returns the DOS error code for the call to fail with.
platform::DosCode failedCall(int errnoValue);

// What DOS's extended error query would report about the last call that
// failed through failedCall(): 19 + the device error code for a device
// failure (DOS keeps what the device reported, also when the call failed
// outside a file operation), else the call's own code.
uint16_t extendedCodeOfLastFailure();

}  // namespace host
