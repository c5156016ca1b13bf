// What both fakes (fake_platform and fake_screen) share. Misuse of a fake
// is reported as a GoogleTest failure of the running test. Nothing is
// thrown: the code under test is built without exceptions, so the fake
// reports and returns a harmless answer instead of unwinding through it.
// And the tick clock's pauses are told to the keyboard through here, so
// that a poll after a pause is not counted as an idle one.
#include <gtest/gtest.h>

#include "tests/fakes/fake_internal.h"

namespace fake {

void reportMisuse(const char* what) { ADD_FAILURE() << "misuse of the fake platform: " << what; }

namespace {
bool paused = false;  // since pausedSinceAsked() was last called
}  // namespace

void programPaused() { paused = true; }

bool pausedSinceAsked() {
  const bool was = paused;
  paused = false;
  return was;
}

}  // namespace fake
