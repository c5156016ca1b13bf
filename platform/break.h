// Ctrl-Break and Ctrl-C.
//
// DOS notices them inside its own calls (console input and output always,
// most other calls with BREAK ON) and then enters the program's handler;
// without one, DOS ends the program with exit status 0, the status that
// says the program succeeded. A program chooses here what a Ctrl-Break
// does for the rest of its run; DOS puts the previous handler back when the
// program ends.
//
// Neither choice is ever carried out in the middle of work that makes no
// DOS call (the environment write, a screen update): DOS looks for the key
// only at its calls.
#pragma once

#include <cstdint>

namespace platform {

// From now on a Ctrl-Break ends the program with `status`. The first call
// installs the handler; later calls only change the status and make no DOS
// call, so the handler in force is never missing or half changed.
void endOnBreak(uint8_t status);

// From now on a Ctrl-Break lets the program go on: the DOS call it came in
// is carried out as if nothing had happened. The keyboard service delivers
// the key as character 0 with scan code 0.
void continueOnBreak();

}  // namespace platform
