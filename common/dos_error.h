// The error word of a program's file operations.
//
// A file operation never stops the program and never lets the operating
// system ask the user to abort, retry or fail. It runs between
// beginFileOperation() and endFileOperation(), makes each of its system calls
// through fileCall(), records what goes wrong as an error number, and returns
// its failure value. The caller then tests dosErrorOccurred() and shows
// errorMessage(dosErrorNumber()).
//
// A device failure during a call (a drive that is not ready, a read fault)
// is caught by the critical-error handler that beginFileOperation()
// installs. fileCall() then reports the call as abandoned, with the error
// number already recorded: that is the operation's recovery point, and the
// operation returns its failure value from there.
//
// These names (DosErrorState, beginFileOperation, endFileOperation,
// recordDosError, dosErrorOccurred, dosErrorNumber, errorMessage) are the
// ones the shared services' interface fixes. The shared code of common/
// stays in the global namespace, where both programs' namespaces see it.
#pragma once

#include <cstdint>

#include "platform/critical_error.h"
#include "platform/files.h"

// The longest name the viewer's file operations take: the platform's
// (platform/files.h); a longer one fails with code 19, bad file name.
using platform::kLongestFileName;

struct DosErrorState {
  uint16_t errorNumber;        // 0 = no error; else a number of the message table
  bool criticalFlag;           // a critical error is waiting to be acted on
  uint32_t savedHandler;       // the critical-error handler in force before
  uint8_t systemMajorVersion;  // decides whether the extended code is used
};

// The program's one error word (read-only view, for tests and diagnostics).
const DosErrorState& dosErrorState();

// Puts the error word back as the program starts: no error, nothing saved.
void resetDosError();

// Clears the error number and the critical flag, installs the program's
// critical-error handler and notes the system's major version.
void beginFileOperation();
// Puts the saved critical-error handler back. Called on every path out of
// a file operation, the recovery path included.
void endFileOperation();

// Sets the error number from the code table (codes above 33 count as 33).
void recordDosError(uint16_t code);
// The error number that the code table gives for a code, without touching
// the error word.
uint16_t errorNumberForCode(uint16_t code);
// Sets the error number for a critical error, as the handler does: on DOS 3
// and later an extended sharing (32) or lock (33) violation gives code 31 or
// 30; otherwise the device error table decides (codes above 13 count as 13).
// Sets the critical flag.
void recordCriticalError(const platform::CriticalError& error);

bool dosErrorOccurred();
uint16_t dosErrorNumber();
// The message for an error number; numbers of 128 and above count as 127,
// and a number without a row, 0 included, gives "Undefined error".
const char* errorMessage(uint16_t errorNumber);

// What a system call made through fileCall() came to.
struct FileCallResult {
  bool abandoned;          // a critical error struck: return the failure value
  platform::DosCode code;  // the call's own error code (0 = success)
};

// Takes a critical error noted during the last system call, if any: records
// it, clears the flag and returns true.
bool criticalErrorAbandonsOperation();

// The one wrapper through which every system call of a file operation goes:
// makes the call (a callable returning a DosCode) and reports whether the
// operation must be abandoned.
template <typename SystemCall>
FileCallResult fileCall(SystemCall call) {
  const platform::DosCode code = call();
  return FileCallResult{criticalErrorAbandonsOperation(), code};
}
