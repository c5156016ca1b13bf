// The Linux tick runs at the PC timer's rate, evenly.
#include "platform/ticks.h"

#include <gtest/gtest.h>
#include <time.h>

#include "common/wait_ticks.h"
#include "platform/host/tick_clock.h"

namespace {

constexpr double kTickPeriod = 65536.0 / 1193182.0;  // about 54.9 ms

double secondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(HostTicks, FourTicksWaitAtLeastThreeTickPeriods) {
  const double start = secondsNow();
  waitTicks(4);
  const double elapsed = secondsNow() - start;
  EXPECT_GE(elapsed, 3 * kTickPeriod - 0.002);
  EXPECT_LE(elapsed, 4 * kTickPeriod + 0.5);  // only a hang fails here: the machine may be loaded
}

TEST(HostTicks, EveryTickPeriodHasTheSameLength) {
  // Sampled every millisecond over 100 seconds of clock time, some of them
  // days after boot: the count rises by one at a time, every 54 or 55 ms,
  // second boundaries included.
  for (const uint64_t startSecond : {0ull, 1000ull, 9000000ull}) {
    uint64_t lastTicks = host::ticksAt(startSecond * 1000000000ull);
    uint64_t lastChangeMs = 0;
    int changes = 0;
    for (uint64_t ms = 1; ms <= 100000; ++ms) {
      const uint64_t ticks = host::ticksAt(startSecond * 1000000000ull + ms * 1000000ull);
      ASSERT_LE(ticks - lastTicks, 1u) << "at second " << startSecond << " + " << ms << " ms";
      if (ticks != lastTicks) {
        if (changes > 0) {
          const uint64_t period = ms - lastChangeMs;
          ASSERT_TRUE(period == 54 || period == 55) << period << " ms at second " << startSecond << " + " << ms;
        }
        ++changes;
        lastChangeMs = ms;
        lastTicks = ticks;
      }
    }
    EXPECT_TRUE(changes == 1820 || changes == 1821) << changes << " changes in 100 s, at 18.2065 a second";
  }
}

}  // namespace
