// Shared between the fake service files; not for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/fakes/fake_platform.h"

namespace fake {

// Each fake's part of resetAll() and resetScreen().
void resetFiles();
void resetCriticalErrors();
void resetProcess();
void resetTicks();
void resetMemory();
void resetPorts();
void resetKeyboard();
void resetText();
void resetBreak();
void resetMemoryBlock();
void resetConventions();
void resetStandardInput();
void resetParallelScan();
void resetShellPath();
void resetPatternSearch();
void resetArguments();
void resetScreenEnd();

// The argument list of platform/arguments.h, as the process fake forms it.
void setArgumentList(const std::vector<std::string>& list);

// A planned Ctrl-Break (breakAtOutput) is noticed before this write; the
// program may have ended then.
void noticeBreakBeforeWrite();
// True once a Ctrl-Break has ended the program: its later output and memory
// writes are dropped, as they would never have happened.
bool programEnded();

// Reports a use of a fake that the real service would not survive, or that
// breaks the services' rules (see "Misuse" in fake_platform.h).
void reportMisuse(const char* what);

// A critical error raised by the fake file system during a call: noted for
// takeCriticalError() while the program's handler is installed, else
// counted as the prompt the operating system would show.
void raiseCriticalErrorNow(uint8_t deviceCode, uint16_t extendedCode);

// The fake clock's tick count.
uint32_t currentTick();

// Every video and keyboard call but the start and the stop needs the
// display taken over; a run of uses while it is not is reported once.
void requireVideoStarted();

// The program has taken the notice of a new screen size from the keyboard:
// the size resizeScreen() queued with it is what adoptNewScreenSize() gives
// from now on.
void screenSizeNoticeTaken();
// The program paused (pauseBriefly); whether it has since the last call:
// the keyboard asks at each poll (a poll after a pause is not an idle one).
void programPaused();
bool pausedSinceAsked();

// Writes a cell of UTF-8 text into the video memory at `index`.
void writeTextCell(uint32_t index, const platform::TextCell& cell, uint8_t attr);

}  // namespace fake
