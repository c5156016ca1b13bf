// Interception of critical (disk and device) errors.
//
// While the program's handler is installed, a device failure inside a system
// call is not put to the user: the handler notes it, answers so that the call
// returns with an error ("fail" where DOS allows it, else "ignore"), and the
// failure can then be taken with takeCriticalError().
#pragma once

#include <cstdint>

namespace platform {

struct CriticalError {
  uint8_t deviceCode;     // the device error code, 0 to 12 (0 write-protected, 2 not ready, ...)
  uint16_t extendedCode;  // the extended error code on DOS 3 and later, else 0
};

// Installs the program's handler and returns the one in force before.
uint32_t installCriticalErrorHandler();
// Puts back a handler that installCriticalErrorHandler() returned.
void restoreCriticalErrorHandler(uint32_t previous);
// True once for each critical error noted since the last call; fills `error`.
bool takeCriticalError(CriticalError& error);

}  // namespace platform
