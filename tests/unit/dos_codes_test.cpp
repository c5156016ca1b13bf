// The named DOS codes and limits against the numbers DOS itself uses,
// written out here: the programs compare the system's answers with these
// names, so a wrong number would make them misread a real failure.
#include <gtest/gtest.h>

#include "platform/critical_error.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

TEST(DosCodes, ErrorCodesAreTheSystemsNumbers) {
  namespace Code = platform::DosErrorCode;
  const struct {
    const char* name;
    platform::DosCode code;
    platform::DosCode expected;
  } rows[] = {
      {"invalid function", Code::InvalidFunction, 1},
      {"file not found", Code::FileNotFound, 2},
      {"path not found", Code::PathNotFound, 3},
      {"too many open files", Code::TooManyOpenFiles, 4},
      {"access denied", Code::AccessDenied, 5},
      {"invalid handle", Code::InvalidHandle, 6},
      {"insufficient memory", Code::InsufficientMemory, 8},
      {"no more files", Code::NoMoreFiles, 18},
      {"bad file name", Code::BadFileName, 19},
      {"read buffer too small", Code::ReadBufferTooSmall, 27},
      {"lock violation", Code::LockViolation, 30},
      {"sharing violation", Code::SharingViolation, 31},
      {"fail on a critical error", Code::FailedOnCriticalError, 83},
      {"seek before the start", Code::NegativeSeek, 131},
  };
  for (const auto& row : rows) EXPECT_EQ(row.code, row.expected) << row.name;
}

TEST(DosCodes, DeviceAndExtendedCodesAreTheSystemsNumbers) {
  namespace Device = platform::DeviceErrorCode;
  const uint8_t devices[] = {
      Device::WriteProtected,   Device::UnknownUnit, Device::DriveNotReady, Device::UnknownCommand, Device::DataError,
      Device::BadRequestLength, Device::SeekError,   Device::UnknownMedia,  Device::SectorNotFound, Device::OutOfPaper,
      Device::WriteFault,       Device::ReadFault,   Device::GeneralFailure};
  for (uint8_t i = 0; i < sizeof devices; ++i) EXPECT_EQ(devices[i], i) << "row " << int(i);
  EXPECT_EQ(platform::ExtendedErrorCode::SharingViolation, 32);
  EXPECT_EQ(platform::ExtendedErrorCode::LockViolation, 33);
}

TEST(DosCodes, Limits) {
  // No target takes fewer than DOS (64 characters, a tail of 127), and a
  // tail holds the longest name with the switch.
  EXPECT_GE(platform::kLongestFileName, 64);
  EXPECT_GE(platform::kLongestCommandTail, 127);
  EXPECT_GE(platform::kLongestCommandTail, platform::kLongestFileName + 4);
}

}  // namespace
