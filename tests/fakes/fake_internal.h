// Shared between the fake service files; not for tests.
#pragma once

#include "tests/fakes/fake_platform.h"

namespace fake {
void resetFiles();
void resetBreak();

// A planned Ctrl-Break (breakAtOutput) is noticed before this write; the
// program may have ended then.
void noticeBreakBeforeWrite();
// True once a Ctrl-Break has ended the program: its later output and memory
// writes are dropped, as they would never have happened.
bool programEnded();

// Reports a use of a fake that the real service would not survive, or that
// breaks the services' rules (see "Misuse" in fake_platform.h).
void reportMisuse(const char* what);
}  // namespace fake
