// Entry of TOLO.COM, called by the start-up code.
#include "platform/process.h"
#include "viewer/viewer.h"

extern "C" uint8_t dosMain() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  return runViewer(tail, length);
}
