// Installing the INT 23h handler of break_entry.S and choosing what it does.
#include "platform/break.h"

#include "platform/dos/break_checks.h"

extern "C" {
void breakEntry();
// Read by the handler through CS; volatile because it runs inside DOS calls.
volatile uint8_t breakEndsRun;
volatile uint8_t breakExitStatus;
}

namespace platform {
namespace {

bool breakHandlerInstalled = false;

// Points INT 23h at the handler once. DOS copied the vector in force at the
// start into the program's PSP and puts it back when the program ends.
void installBreakHandler() {
  if (breakHandlerInstalled) return;
  breakHandlerInstalled = true;
  uint16_t ax = 0x2523;  // set the INT 23h vector from DS:DX
  asm volatile("int $0x21" : "+a"(ax) : "d"(&breakEntry) : "memory");
}

}  // namespace

void endOnBreak(uint8_t status) {
  breakExitStatus = status;
  breakEndsRun = 1;
  installBreakHandler();
}

void continueOnBreak() {
  breakEndsRun = 0;
  installBreakHandler();
}

}  // namespace platform

namespace platform {

// INT 21h AX=3300h gives the setting in DL; AX=3301h sets it from DL.
uint8_t stopBreakChecks() {
  uint16_t ax = 0x3300;
  uint16_t dx = 0;
  asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : : "cc", "memory");
  restoreBreakChecks(0);
  return static_cast<uint8_t>(dx);
}

void restoreBreakChecks(uint8_t setting) {
  uint16_t ax = 0x3301;
  uint16_t dx = setting;
  asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : : "cc", "memory");
}

}  // namespace platform
