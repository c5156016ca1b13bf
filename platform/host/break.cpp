// Ctrl-C on Linux: nothing to install. The Linux programs keep the usual
// behaviour of a terminal program, which ends on SIGINT with the signal as
// its status (shells and scripts stop on it): routel has no environment
// write a signal could cut short or make look successful, and tolo's
// terminal is in raw mode, where Ctrl-C arrives as a key; a SIGINT sent
// from elsewhere ends it after the terminal layer has restored the
// terminal.
#include "platform/break.h"

namespace platform {

void endOnBreak(uint8_t) {}

void continueOnBreak() {}

}  // namespace platform
