// Between the Linux file layer and its critical-error handling.
#pragma once

#include <cstdint>

// True while a file operation has the program's handler installed.
bool hostCriticalHandlerInstalled();
// Notes a device failure (a device error code of the DOS table) for the
// call in progress.
void hostNoteCriticalError(uint8_t deviceCode);
