// A real device failure on Linux outside a file operation: a read of
// /proc/self/mem, whose first page is never mapped, fails with EIO. The
// call fails as a DOS call does after "Fail" at the system's prompt, and
// what the device reported stays to be asked for, so that the failure can
// be described as what it was.
#include <gtest/gtest.h>

#include "common/dos_error.h"
#include "platform/critical_error.h"
#include "platform/files.h"

namespace {

TEST(HostDeviceErrorTest, ReadFaultOutsideAFileOperationIsDescribedAsADeviceError) {
  uint16_t handle = 0;
  if (platform::openForReading("C:\\PROC\\SELF\\MEM", handle) != 0) GTEST_SKIP() << "no /proc/self/mem";
  char buffer[16];
  uint16_t got = 99;
  const platform::DosCode code = platform::readFile(handle, buffer, sizeof buffer, got);
  EXPECT_EQ(code, platform::DosErrorCode::FailedOnCriticalError);
  EXPECT_EQ(platform::lastExtendedError(), 30u);  // 19 + the read fault's device code 11
  EXPECT_STREQ(errorMessage(errorNumberForFailedCall(code)), "Device I/O error");
  // An ordinary failure afterwards is described by its own code.
  EXPECT_EQ(platform::closeFile(handle), 0);
  EXPECT_EQ(platform::readFile(handle, buffer, sizeof buffer, got), platform::DosErrorCode::InvalidHandle);
  EXPECT_STREQ(errorMessage(errorNumberForFailedCall(platform::DosErrorCode::InvalidHandle)), "Bad file number");
}

}  // namespace
