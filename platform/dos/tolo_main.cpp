// Entry of TOLO.COM, called by the start-up code.
#include "platform/dos/break_checks.h"
#include "platform/process.h"
#include "viewer/viewer.h"

// The viewer always ends with exit code 0, also when DOS cannot give it the
// memory it needs.
extern "C" const uint8_t outOfMemoryExitStatus = 0;

// DOS's break checking is off for the whole run, so that a Ctrl-Break
// never writes "^C" into the viewer's screen (the key itself reads as no
// key), and back as it was however the viewer ends: every way out of it
// returns here.
extern "C" uint8_t dosMain() {
  const uint8_t breakChecks = platform::stopBreakChecks();
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  const uint8_t status = viewer::runViewer(tail, length);
  platform::restoreBreakChecks(breakChecks);
  return status;
}
