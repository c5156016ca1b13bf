#include "common/dos_error.h"

#include "platform/process.h"

namespace {

DosErrorState state{0, false, 0, 0};

// Error number for each code of a failed file call (0 to 18) and for the
// file layer's own condition codes (19 to 32); codes above 32 use the last
// row.
constexpr uint8_t kCodeTable[34] = {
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
// codes above 12 use the last row.
constexpr uint8_t kDeviceTable[14] = {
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

struct Message {
  uint8_t number;
  const char* text;
};

constexpr Message kMessages[] = {
    {7, "Out of memory"},          {14, "Out of string space"},
    {25, "Device fault"},          {27, "Out of paper"},
    {52, "Bad file number"},       {53, "File not found"},
    {57, "Device I/O error"},      {58, "File already exists"},
    {61, "Disk is full"},          {62, "Input past end"},
    {64, "Bad filename"},          {67, "Directory is full"},
    {68, "Device unavailable"},    {70, "Write protect violation"},
    {71, "Drive not ready"},       {72, "Disk media error"},
    {73, "Network not installed"}, {74, "Rename across disks"},
    {75, "Access denied"},         {76, "Path not found"},
    {77, "Invalid drive spec"},    {78, "Too many handles"},
    {79, "Bad FAT image"},         {80, "Invalid time data"},
    {81, "Invalid date data"},     {82, "Invalid parameter"},
    {83, "Buffer too small"},      {84, "Current directory renamed"},
    {85, "Locking conflict"},      {86, "Sharing conflict"},
    {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
};

constexpr const char* kUndefinedError = "Undefined error";

// Extended error codes that the critical-error handling singles out.
constexpr uint16_t kExtendedSharingViolation = 32;
constexpr uint16_t kExtendedLockViolation = 33;
constexpr uint16_t kCodeLockViolation = 30;
constexpr uint16_t kCodeSharingViolation = 31;

}  // namespace

const DosErrorState& dosErrorState() { return state; }

void beginFileOperation() {
  state.errorNumber = 0;
  state.criticalFlag = false;
  state.systemMajorVersion = platform::dosVersion().major;
  state.savedHandler = platform::installCriticalErrorHandler();
}

void endFileOperation() { platform::restoreCriticalErrorHandler(state.savedHandler); }

uint16_t errorNumberForCode(uint16_t code) { return kCodeTable[code < 33 ? code : 33]; }

void recordDosError(uint16_t code) { state.errorNumber = errorNumberForCode(code); }

void recordCriticalError(const platform::CriticalError& error) {
  const bool extendedKnown = state.systemMajorVersion >= 3;
  if (extendedKnown && error.extendedCode == kExtendedSharingViolation) {
    recordDosError(kCodeSharingViolation);
  } else if (extendedKnown && error.extendedCode == kExtendedLockViolation) {
    recordDosError(kCodeLockViolation);
  } else {
    const uint8_t row = error.deviceCode < 13 ? error.deviceCode : 13;
    state.errorNumber = kDeviceTable[row];
  }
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
  const uint16_t number = errorNumber < 128 ? errorNumber : 127;
  for (const Message& message : kMessages) {
    if (message.number == number) return message.text;
  }
  return kUndefinedError;
}
