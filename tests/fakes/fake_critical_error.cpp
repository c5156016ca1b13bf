// Fake critical-error interception behind platform/critical_error.h: the
// program's handler is only a flag, and a critical error the fake file
// system raises is noted while it is installed, or counted as the prompt
// the operating system would show while it is not.
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

constexpr uint32_t kProgramHandler = 0x1234;
constexpr uint32_t kSystemHandler = 0xF000E000u;

struct CriticalErrors {
  bool installed = false;
  int installs = 0;
  int restores = 0;
  int prompts = 0;
  bool pending = false;
  platform::CriticalError pendingError{};
};

CriticalErrors critical;

}  // namespace

void resetCriticalErrors() { critical = CriticalErrors{}; }

void raiseCriticalErrorNow(uint8_t deviceCode, uint16_t extendedCode) {
  if (critical.installed) {
    critical.pending = true;
    critical.pendingError = platform::CriticalError{deviceCode, extendedCode};
  } else {
    ++critical.prompts;
  }
}

int handlerInstallCount() { return critical.installs; }
int handlerRestoreCount() { return critical.restores; }
bool criticalHandlerInstalled() { return critical.installed; }
int osPromptsShown() { return critical.prompts; }

}  // namespace fake

namespace platform {

using fake::critical;

uint32_t installCriticalErrorHandler() {
  ++critical.installs;
  const uint32_t previous = critical.installed ? fake::kProgramHandler : fake::kSystemHandler;
  critical.installed = true;
  return previous;
}

void restoreCriticalErrorHandler(uint32_t previous) {
  ++critical.restores;
  critical.installed = previous == fake::kProgramHandler;
}

bool takeCriticalError(CriticalError& error) {
  if (!critical.pending) return false;
  critical.pending = false;
  error = critical.pendingError;
  return true;
}

}  // namespace platform
