// Fake Ctrl-Break handling: what the program chose, and a Ctrl-Break that
// DOS notices at a chosen write to standard output.
#include "platform/break.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

struct BreakState {
  BreakHandling handling = BreakHandling::DosDefault;
  uint8_t status = 0;
  int writesUntilBreak = 0;  // 0: no Ctrl-Break planned
  int endedWith = -1;        // the exit status once a Ctrl-Break ended the program
};

BreakState state;

}  // namespace

void resetBreak() { state = BreakState{}; }

BreakHandling breakHandling() { return state.handling; }
uint8_t breakExitStatus() { return state.status; }
void breakAtOutput(int nth) { state.writesUntilBreak = nth; }
int endedByBreak() { return state.endedWith; }
bool programEnded() { return state.endedWith >= 0; }

void noticeBreakBeforeWrite() {
  if (state.writesUntilBreak == 0 || --state.writesUntilBreak != 0) return;
  switch (state.handling) {
    case BreakHandling::DosDefault:
      state.endedWith = 0;  // the handler in force before the program's ends it with 0
      break;
    case BreakHandling::EndRun:
      state.endedWith = state.status;
      break;
    case BreakHandling::GoOn:
      break;
  }
}

}  // namespace fake

namespace platform {

void endOnBreak(uint8_t status) {
  if (fake::programEnded()) return;
  fake::state.handling = fake::BreakHandling::EndRun;
  fake::state.status = status;
}

void continueOnBreak() {
  if (fake::programEnded()) return;
  fake::state.handling = fake::BreakHandling::GoOn;
}

}  // namespace platform
