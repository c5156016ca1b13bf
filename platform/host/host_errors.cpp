// errno values onto DOS error codes and device error codes.
#include "platform/host/host_errors.h"

#include <cerrno>

#include "platform/host/host_critical.h"

namespace {

// A call that DOS fails after a critical error was answered: "fail on
// INT 24h". A device failure always fails its call with this code; with the
// program's handler installed the device error code has been noted as well.
constexpr platform::DosCode kFailedOnCriticalError = 83;

// An errno without a row: the system could not do what was asked.
constexpr platform::DosCode kUnlistedFailure = 1;

struct ErrnoRow {
  int errnoValue;
  platform::DosCode code;
  bool deviceFailure;
  uint8_t deviceCode;
};

// The whole mapping. The first group are failures of the call itself and
// fail it with a DOS error code; the second are failures of the device (the
// disk, the medium, the driver), which DOS reports through a critical error
// with a device error code.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, 2, false, 0},                           // no such file: file not found
    {ENOTDIR, 3, false, 0},                          // a directory of the name is a file: path not found
    {ENAMETOOLONG, 3, false, 0},                     // the host path is too long: path not found
    {ELOOP, 3, false, 0},                            // a loop of symbolic links: path not found
    {EMFILE, 4, false, 0},                           // the process has no descriptor left: too many open files
    {ENFILE, 4, false, 0},                           // the system has no file left: too many open files
    {EACCES, 5, false, 0},                           // permission denied: access denied
    {EPERM, 5, false, 0},                            // operation not permitted: access denied
    {EISDIR, 5, false, 0},                           // a directory where a file was needed: access denied
    {EBADF, 6, false, 0},                            // a stale descriptor: invalid handle
    {ENOMEM, 8, false, 0},                           // out of memory: insufficient memory
    {EROFS, kFailedOnCriticalError, true, 0},        // read-only file system: disk write-protected
    {ENXIO, kFailedOnCriticalError, true, 1},        // no such device: unit not recognised
    {ENODEV, kFailedOnCriticalError, true, 1},       // no such device: unit not recognised
    {ENOMEDIUM, kFailedOnCriticalError, true, 2},    // no medium in the drive: drive not ready
    {EMEDIUMTYPE, kFailedOnCriticalError, true, 7},  // wrong medium type: media type not recognised
    {EIO, kFailedOnCriticalError, true, 11},         // input/output error: read fault
};

}  // namespace

HostErrorMeaning hostErrorMeaning(int errnoValue) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.errnoValue == errnoValue) return HostErrorMeaning{row.code, row.deviceFailure, row.deviceCode};
  }
  return HostErrorMeaning{kUnlistedFailure, false, 0};
}

platform::DosCode hostFailedCall(int errnoValue) {
  const HostErrorMeaning meaning = hostErrorMeaning(errnoValue);
  if (meaning.deviceFailure && hostCriticalHandlerInstalled()) hostNoteCriticalError(meaning.deviceCode);
  return meaning.code;
}
