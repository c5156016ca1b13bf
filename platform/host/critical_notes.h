// Between the Linux file layer and its critical-error handling.
#pragma once

#include <cstdint>

namespace host {

// True while a file operation has the program's handler installed.
bool criticalHandlerInstalled();
// Notes a device failure (a device error code of the DOS table) for the
// call in progress.
void noteCriticalError(uint8_t deviceCode);

}  // namespace host
