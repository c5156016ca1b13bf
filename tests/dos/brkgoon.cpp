// BRKGOON.COM: lets a Ctrl-Break go by, as the viewer does for its whole
// run (platform::continueOnBreak), then writes three lines to standard
// output, each with one DOS call, and ends with status 0. Given a
// Ctrl-Break at any of the writes (BRKPROBE), it must still write all three
// lines whole: the handler returns with every register as DOS passed it,
// and DOS carries the write out afresh.
#include "platform/break.h"
#include "tests/dos/probe_output.h"

extern "C" uint8_t dosMain() {
  platform::continueOnBreak();
  writeText("one\r\n");
  writeText("two\r\n");
  writeText("three\r\n");
  return 0;
}
