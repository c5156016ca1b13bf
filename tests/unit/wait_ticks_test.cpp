#include "common/wait_ticks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/fakes/fake_platform.h"

namespace {

struct WaitCase {
  int16_t ticks;
  uint32_t elapsed;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << "waitTicks(" << c.ticks << ")"; }

class WaitTicksTest : public ::testing::TestWithParam<WaitCase> {
 protected:
  void SetUp() override { fake::resetAll(); }
};

TEST_P(WaitTicksTest, WaitsForTheMagnitudeOfItsCountInTicks) {
  waitTicks(GetParam().ticks);
  EXPECT_EQ(fake::elapsedTicks(), GetParam().elapsed);
}

INSTANTIATE_TEST_SUITE_P(Counts, WaitTicksTest,
                         ::testing::Values(WaitCase{0, 0}, WaitCase{1, 1}, WaitCase{2, 2}, WaitCase{36, 36},
                                           WaitCase{90, 90}, WaitCase{-3, 3}, WaitCase{-32768, 32768}));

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
