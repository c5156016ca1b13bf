// Fake of platform/conventions.h: the DOS habits until a test chooses the
// Linux ones.
#include "platform/conventions.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

bool linuxLineEnds = false;
bool pagerKeys = false;

}  // namespace

void resetConventions() {
  linuxLineEnds = false;
  pagerKeys = false;
}

void useLinuxLineEnds(bool on) { linuxLineEnds = on; }
void usePagerKeys(bool on) { pagerKeys = on; }

}  // namespace fake

namespace platform {

LineEndText standardOutputLineEnd() { return fake::linuxLineEnds ? LineEndText{"\n", 1} : LineEndText{"\r\n", 2}; }

bool viewerTakesPagerKeys() { return fake::pagerKeys; }

}  // namespace platform
