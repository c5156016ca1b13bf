// Fake timer tick behind platform/ticks.h: the clock advances one tick each
// time the code under test pauses, so no test sleeps.
#include "platform/ticks.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

struct Clock {
  uint32_t tick = 0;
  std::function<void(uint32_t)> pauseHook;
  bool tickOnRead = false;
};

Clock clock;

}  // namespace

void resetTicks() { clock = Clock{}; }
uint32_t currentTick() { return clock.tick; }

uint32_t elapsedTicks() { return clock.tick; }
void onPause(std::function<void(uint32_t)> hook) { clock.pauseHook = std::move(hook); }
void advanceTickOnEveryRead(bool on) { clock.tickOnRead = on; }

}  // namespace fake

namespace platform {

uint8_t readTickLow() {
  const uint32_t tick = fake::clock.tick;
  if (fake::clock.tickOnRead) ++fake::clock.tick;
  return static_cast<uint8_t>(tick);
}

void pauseBriefly() {
  fake::programPaused();
  if (fake::clock.pauseHook) fake::clock.pauseHook(fake::clock.tick);
  ++fake::clock.tick;
}

}  // namespace platform
