// Entry of TOLO.COM, called by the start-up code.
#include "platform/process.h"
#include "viewer/viewer.h"

// The viewer always ends with exit code 0, also when DOS cannot give it the
// memory it needs.
extern "C" const uint8_t outOfMemoryExitStatus = 0;

extern "C" uint8_t dosMain() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  return viewer::runViewer(tail, length);
}
