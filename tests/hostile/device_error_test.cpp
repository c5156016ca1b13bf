// A real device failure on Linux inside a file operation: a read of
// /proc/self/mem, whose first page is never mapped, fails with EIO. The
// program's critical-error handling takes it as the device error it is, so
// that the failure is described as what it was.
#include <gtest/gtest.h>

#include "common/dos_error.h"
#include "platform/critical_error.h"
#include "platform/files.h"

namespace {

TEST(HostDeviceErrorTest, ReadFaultInsideAFileOperationIsDescribedAsADeviceError) {
  uint16_t handle = 0;
  if (platform::openForReading("C:\\PROC\\SELF\\MEM", handle) != 0) GTEST_SKIP() << "no /proc/self/mem";
  char buffer[16];
  uint16_t got = 99;
  beginFileOperation();
  const FileCallResult read = fileCall([&] { return platform::readFile(handle, buffer, sizeof buffer, got); });
  endFileOperation();
  EXPECT_TRUE(read.abandoned);
  EXPECT_EQ(read.code, platform::DosErrorCode::FailedOnCriticalError);
  EXPECT_STREQ(errorMessage(dosErrorNumber()), "Device I/O error");
  // An ordinary failure afterwards is no critical error.
  EXPECT_EQ(platform::closeFile(handle), 0);
  beginFileOperation();
  const FileCallResult again = fileCall([&] { return platform::readFile(handle, buffer, sizeof buffer, got); });
  endFileOperation();
  EXPECT_FALSE(again.abandoned);
  EXPECT_EQ(again.code, platform::DosErrorCode::InvalidHandle);
}

}  // namespace
