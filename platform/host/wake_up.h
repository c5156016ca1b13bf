// Waking the program's thread from another one: the terminal's wait for a
// key (terminal_session.h) also ends when wakeUp() is called, so that news
// from a thread of the program (the line count beside the browsing has
// ended) is shown at once, not after the wait.
#pragma once

namespace host {

// The descriptor the wait for a key watches besides the terminal; -1 when
// it could not be made (the wait then only ends by its time).
int wakeUpDescriptor();
// Ends the wait going on now, or the next one. Safe from any thread.
void wakeUp();
// Takes the wake-up in: the next wait waits again.
void clearWakeUp();

}  // namespace host
