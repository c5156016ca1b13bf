#include "common/wait_ticks.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_platform.h"

namespace {

TEST(WaitTicks, WaitsForTheMagnitudeOfItsCountInTicks) {
  for (int16_t ticks : {0, 1, 2, 36, 90, -3}) {
    fake::resetAll();
    waitTicks(ticks);
    EXPECT_EQ(fake::elapsedTicks(), static_cast<uint32_t>(ticks < 0 ? -ticks : ticks)) << ticks;
  }
}

TEST(WaitTicks, FirstWaitEndsAtTheNextTick) {
  // Part of a tick has already passed when the wait starts: the pause is
  // still counted in whole tick changes, so 2 ticks end at the 2nd change.
  fake::resetAll();
  int pauses = 0;
  fake::onPause([&](uint32_t) { ++pauses; });
  waitTicks(2);
  EXPECT_EQ(pauses, 2);
}

}  // namespace
