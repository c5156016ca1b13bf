// The fakes report a misuse instead of throwing through the code under test:
// as a test failure where the call can return, by ending the test program
// with a message where it cannot. (The screen's and the keyboard's reports
// are checked with the screen and keyboard tests.)
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/dos_memory.h"
#include "platform/process.h"
#include "tests/fakes/fake_platform.h"

namespace {

TEST(FakeMisuse, AnAccessPastTheFirstMegabyteIsReported) {
  fake::resetAll();
  EXPECT_NONFATAL_FAILURE(platform::readMemoryByte(0xFFFF, 0x0010), "beyond the first MiB");
  EXPECT_NONFATAL_FAILURE(platform::writeMemoryByte(0xFFFF, 0xFFFF, 1), "beyond the first MiB");
  EXPECT_EQ(platform::readMemoryByte(0xFFFF, 0x000F), 0);  // the last byte of the first MiB is fine
}

TEST(FakeMisuseDeathTest, AnExitEndsTheTestProgramNamingTheStatus) {
  fake::resetAll();
  EXPECT_DEATH(platform::exitProcess(3), "exitProcess\\(3\\)");
}

}  // namespace
