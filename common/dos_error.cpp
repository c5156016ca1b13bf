#include "common/dos_error.h"

#include "common/ascii.h"
#include "platform/process.h"

namespace {

DosErrorState state{0, false, 0, 0};

// Error number for each code of a failed file call (0 to 18) and for the
// file layer's own condition codes (19 to 32); codes from kUnlistedCode on
// use the last row.
constexpr uint16_t kUnlistedCode = 33;
constexpr uint8_t kCodeTable[kUnlistedCode + 1] = {
    0,    // 0 none
    127,  // 1 invalid function
    53,   // 2 file not found
    76,   // 3 path not found
    78,   // 4 too many open files
    75,   // 5 access denied
    52,   // 6 invalid handle
    127,  // 7 memory control blocks destroyed
    127,  // 8 insufficient memory
    127,  // 9 invalid memory block address
    127,  // 10 invalid environment
    127,  // 11 invalid format
    127,  // 12 invalid access code
    127,  // 13 invalid data
    127,  // 14 reserved
    77,   // 15 invalid drive
    75,   // 16 attempt to remove the current directory
    74,   // 17 not the same device
    53,   // 18 no more files
    64,   // 19 bad file name (empty, or longer than 64 characters)
    58,   // 20 file already exists
    61,   // 21 disk is full
    67,   // 22 directory is full
    62,   // 23 input past end
    80,   // 24 invalid time data
    81,   // 25 invalid date data
    82,   // 26 invalid parameter
    83,   // 27 read buffer shorter than 256 bytes
    84,   // 28 current directory renamed
    73,   // 29 network not installed
    85,   // 30 lock violation
    86,   // 31 sharing violation
    87,   // 32 read-only conflict
    127,  // 33 and above: anything else
};

// Error number for each device error code of a critical error (0 to 12);
// codes from kUnlistedDeviceCode on use the last row.
constexpr uint8_t kUnlistedDeviceCode = 13;
constexpr uint8_t kDeviceTable[kUnlistedDeviceCode + 1] = {
    70,   // 0 disk write-protected
    68,   // 1 unit not recognised
    71,   // 2 drive not ready
    57,   // 3 command not recognised
    57,   // 4 data error
    57,   // 5 bad request length
    57,   // 6 seek error
    72,   // 7 media type not recognised
    57,   // 8 sector not found
    27,   // 9 printer out of paper
    25,   // 10 write fault
    57,   // 11 read fault
    57,   // 12 general failure
    127,  // 13 and above: anything else
};

// The message table: each row is its error number as one byte, then the
// message with a NUL behind it; the NUL that closes the literal, where the
// next number would stand, ends the table. Packed this way the table takes
// a byte per row besides its texts, where a table of pointers would take
// six (the 16-bit programs keep 32-bit pointers).
// clang-format off
constexpr char kMessages[] =
    "\x07" "Out of memory\0"                      // 7
    "\x0E" "Out of string space\0"                // 14
    "\x19" "Device fault\0"                       // 25
    "\x1B" "Out of paper\0"                       // 27
    "\x34" "Bad file number\0"                    // 52
    "\x35" "File not found\0"                     // 53
    "\x39" "Device I/O error\0"                   // 57
    "\x3A" "File already exists\0"                // 58
    "\x3D" "Disk is full\0"                       // 61
    "\x3E" "Input past end\0"                     // 62
    "\x40" "Bad filename\0"                       // 64
    "\x43" "Directory is full\0"                  // 67
    "\x44" "Device unavailable\0"                 // 68
    "\x46" "Write protect violation\0"            // 70
    "\x47" "Drive not ready\0"                    // 71
    "\x48" "Disk media error\0"                   // 72
    "\x49" "Network not installed\0"              // 73
    "\x4A" "Rename across disks\0"                // 74
    "\x4B" "Access denied\0"                      // 75
    "\x4C" "Path not found\0"                     // 76
    "\x4D" "Invalid drive spec\0"                 // 77
    "\x4E" "Too many handles\0"                   // 78
    "\x4F" "Bad FAT image\0"                      // 79
    "\x50" "Invalid time data\0"                  // 80
    "\x51" "Invalid date data\0"                  // 81
    "\x52" "Invalid parameter\0"                  // 82
    "\x53" "Buffer too small\0"                   // 83
    "\x54" "Current directory renamed\0"          // 84
    "\x55" "Locking conflict\0"                   // 85
    "\x56" "Sharing conflict\0"                   // 86
    "\x57" "Read-only conflict\0"                 // 87
    "\x64" "Insufficient number of elements\0";   // 100
// clang-format on

constexpr const char* kUndefinedError = "Undefined error";
// Error numbers from 128 on are taken as this one, which has no message.
constexpr uint16_t kUnlistedErrorNumber = 127;

// The first DOS version that reports extended error codes.
constexpr uint8_t kFirstExtendedErrorVersion = 3;

}  // namespace

void resetDosError() { state = DosErrorState{0, false, 0, 0}; }

const DosErrorState& dosErrorState() { return state; }

void beginFileOperation() {
  state.errorNumber = 0;
  state.criticalFlag = false;
  state.systemMajorVersion = platform::dosVersion().major;
  state.savedHandler = platform::installCriticalErrorHandler();
}

void endFileOperation() { platform::restoreCriticalErrorHandler(state.savedHandler); }

uint16_t errorNumberForCode(uint16_t code) { return kCodeTable[code < kUnlistedCode ? code : kUnlistedCode]; }

void recordDosError(uint16_t code) { state.errorNumber = errorNumberForCode(code); }

namespace {

uint16_t errorNumberForDevice(uint8_t deviceCode) {
  return kDeviceTable[deviceCode < kUnlistedDeviceCode ? deviceCode : kUnlistedDeviceCode];
}

// A sharing or lock violation behind a critical error, by its extended
// code: the error number the code table gives it; 0 for any other code.
uint16_t errorNumberForViolation(uint16_t extendedCode) {
  if (extendedCode == platform::ExtendedErrorCode::SharingViolation) {
    return errorNumberForCode(platform::DosErrorCode::SharingViolation);
  }
  if (extendedCode == platform::ExtendedErrorCode::LockViolation) {
    return errorNumberForCode(platform::DosErrorCode::LockViolation);
  }
  return 0;
}

}  // namespace

void recordCriticalError(const platform::CriticalError& error) {
  const bool extendedKnown = state.systemMajorVersion >= kFirstExtendedErrorVersion;
  const uint16_t violation = extendedKnown ? errorNumberForViolation(error.extendedCode) : 0;
  state.errorNumber = violation != 0 ? violation : errorNumberForDevice(error.deviceCode);
  state.criticalFlag = true;
}

bool criticalErrorAbandonsOperation() {
  platform::CriticalError error{};
  if (platform::takeCriticalError(error)) recordCriticalError(error);
  if (!state.criticalFlag) return false;
  state.criticalFlag = false;
  return true;
}

bool dosErrorOccurred() { return state.errorNumber != 0; }

uint16_t dosErrorNumber() { return state.errorNumber; }

const char* errorMessage(uint16_t errorNumber) {
  const uint16_t number = errorNumber <= kUnlistedErrorNumber ? errorNumber : kUnlistedErrorNumber;
  for (const char* row = kMessages; *row != '\0'; row += textLength(row) + 1) {
    if (static_cast<uint8_t>(*row) == number) return row + 1;
  }
  return kUndefinedError;
}
