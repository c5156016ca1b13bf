// DOS's own Ctrl-Break checks (BREAK ON or OFF), for a program that keeps
// the screen to itself.
//
// With BREAK ON (FreeDOS's default) DOS looks for Ctrl-Break at every call
// it is given, and when it finds one it echoes "^C" and a line end at the
// BIOS cursor before it enters the program's INT 23h handler: into the
// middle of a full-screen program's screen, which then scrolls a row when
// the cursor stands on the bottom row. With BREAK OFF it looks only at its
// console calls, which such a program does not make. The setting belongs
// to the whole system, so a program that turns it off puts it back on
// every way out.
#pragma once

#include <cstdint>

namespace platform {

// Turns DOS's break checking off and returns the setting found (0 off,
// 1 on), for restoreBreakChecks().
uint8_t stopBreakChecks();
void restoreBreakChecks(uint8_t setting);

}  // namespace platform
