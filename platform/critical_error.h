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
  uint8_t deviceCode;     // the device error code, 0 to 12 (DeviceErrorCode)
  uint16_t extendedCode;  // the extended error code on DOS 3 and later, else 0
};

// The device error codes a critical error reports.
namespace DeviceErrorCode {
constexpr uint8_t WriteProtected = 0;
constexpr uint8_t UnknownUnit = 1;  // unit not recognised by the device driver
constexpr uint8_t DriveNotReady = 2;
constexpr uint8_t UnknownCommand = 3;
constexpr uint8_t DataError = 4;
constexpr uint8_t BadRequestLength = 5;
constexpr uint8_t SeekError = 6;
constexpr uint8_t UnknownMedia = 7;
constexpr uint8_t SectorNotFound = 8;
constexpr uint8_t OutOfPaper = 9;
constexpr uint8_t WriteFault = 10;
constexpr uint8_t ReadFault = 11;
constexpr uint8_t GeneralFailure = 12;
}  // namespace DeviceErrorCode

// The extended error codes that single out a sharing or lock violation
// behind a critical error.
namespace ExtendedErrorCode {
// The device error codes 0 to 12 as extended error codes: 19 to 31.
constexpr uint16_t FirstDeviceError = 19;
constexpr uint16_t LastDeviceError = 31;
constexpr uint16_t SharingViolation = 32;
constexpr uint16_t LockViolation = 33;
}  // namespace ExtendedErrorCode

// Installs the program's handler and returns the one in force before.
uint32_t installCriticalErrorHandler();
// Puts back a handler that installCriticalErrorHandler() returned.
void restoreCriticalErrorHandler(uint32_t previous);
// True once for each critical error noted since the last call; fills `error`.
bool takeCriticalError(CriticalError& error);

}  // namespace platform
