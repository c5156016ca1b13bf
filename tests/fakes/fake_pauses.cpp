// The tick clock's pauses told to the keyboard, so that a poll after a
// pause is not counted as an idle one. Its own file in the library both
// fakes link (fake_misuse), so that a program linking either fake alone
// has it, and one that reports misuse its own way (the fuzz targets) still
// links.
#include "tests/fakes/fake_internal.h"

namespace fake {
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
