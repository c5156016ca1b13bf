// The Linux tick runs at the PC timer's rate.
#include <gtest/gtest.h>
#include <time.h>

#include "common/wait_ticks.h"

namespace {

double secondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(HostTicks, FourTicksLastBetweenThreeAndFourTickPeriods) {
  const double period = 65536.0 / 1193182.0;  // about 54.9 ms
  const double start = secondsNow();
  waitTicks(4);
  const double elapsed = secondsNow() - start;
  EXPECT_GE(elapsed, 3 * period - 0.002);
  EXPECT_LE(elapsed, 4 * period + 0.030);  // slack for a loaded machine
}

}  // namespace
