// Critical errors on Linux: the file layer notes a device failure (EIO and
// the like) here while the program's handler is "installed".
#include "platform/critical_error.h"

#include "platform/host/critical_notes.h"

namespace {
bool installed = false;
bool pending = false;
platform::CriticalError pendingError{};
constexpr uint32_t kProgramHandler = 1;
}  // namespace

namespace host {

bool criticalHandlerInstalled() { return installed; }

void noteCriticalError(uint8_t deviceCode) {
  pending = true;
  pendingError = platform::CriticalError{deviceCode, 0};
}

}  // namespace host

namespace platform {

uint32_t installCriticalErrorHandler() {
  const uint32_t previous = installed ? kProgramHandler : 0;
  installed = true;
  pending = false;
  return previous;
}

void restoreCriticalErrorHandler(uint32_t previous) { installed = previous == kProgramHandler; }

bool takeCriticalError(CriticalError& error) {
  if (!pending) return false;
  pending = false;
  error = pendingError;
  return true;
}

}  // namespace platform
