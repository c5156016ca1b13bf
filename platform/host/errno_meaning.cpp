// errno values onto DOS error codes and device error codes.
#include "platform/host/errno_meaning.h"

#include <cerrno>

#include "platform/critical_error.h"
#include "platform/host/critical_notes.h"

namespace {

namespace DosErrorCode = platform::DosErrorCode;
namespace DeviceErrorCode = platform::DeviceErrorCode;

// A device failure always fails its call with FailedOnCriticalError, as DOS
// does after a critical error answered "fail"; with the program's handler
// installed the device error code has been noted as well.
constexpr platform::DosCode kDeviceFailed = DosErrorCode::FailedOnCriticalError;

// An errno without a row: the system could not do what was asked.
constexpr platform::DosCode kUnlistedFailure = DosErrorCode::InvalidFunction;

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
    {ENOENT, DosErrorCode::FileNotFound, false, 0},                     // no such file
    {ENOTDIR, DosErrorCode::PathNotFound, false, 0},                    // a directory of the name is a file
    {ENAMETOOLONG, DosErrorCode::PathNotFound, false, 0},               // the host path is too long
    {ELOOP, DosErrorCode::PathNotFound, false, 0},                      // a loop of symbolic links
    {EMFILE, DosErrorCode::TooManyOpenFiles, false, 0},                 // the process has no descriptor left
    {ENFILE, DosErrorCode::TooManyOpenFiles, false, 0},                 // the system has no file left
    {EACCES, DosErrorCode::AccessDenied, false, 0},                     // permission denied
    {EPERM, DosErrorCode::AccessDenied, false, 0},                      // operation not permitted
    {EISDIR, DosErrorCode::AccessDenied, false, 0},                     // a directory where a file was needed
    {EBADF, DosErrorCode::InvalidHandle, false, 0},                     // a stale descriptor
    {ENOMEM, DosErrorCode::InsufficientMemory, false, 0},               // out of memory
    {EROFS, kDeviceFailed, true, DeviceErrorCode::WriteProtected},      // read-only file system
    {ENXIO, kDeviceFailed, true, DeviceErrorCode::UnknownUnit},         // no such device
    {ENODEV, kDeviceFailed, true, DeviceErrorCode::UnknownUnit},        // no such device
    {ENOMEDIUM, kDeviceFailed, true, DeviceErrorCode::DriveNotReady},   // no medium in the drive
    {EMEDIUMTYPE, kDeviceFailed, true, DeviceErrorCode::UnknownMedia},  // wrong medium type
    {EIO, kDeviceFailed, true, DeviceErrorCode::ReadFault},             // input/output error
};

// The last failure's extended code (extendedCodeOfLastFailure).
uint16_t lastExtended = 0;

}  // namespace

namespace host {

ErrnoMeaning errnoMeaning(int errnoValue) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.errnoValue == errnoValue) return ErrnoMeaning{row.code, row.deviceFailure, row.deviceCode};
  }
  return ErrnoMeaning{kUnlistedFailure, false, 0};
}

platform::DosCode failedCall(int errnoValue) {
  const ErrnoMeaning meaning = errnoMeaning(errnoValue);
  if (meaning.deviceFailure && criticalHandlerInstalled()) noteCriticalError(meaning.deviceCode);
  lastExtended = meaning.deviceFailure
                     ? static_cast<uint16_t>(platform::ExtendedErrorCode::FirstDeviceError + meaning.deviceCode)
                     : meaning.code;
  return meaning.code;
}

uint16_t extendedCodeOfLastFailure() { return lastExtended; }

}  // namespace host
