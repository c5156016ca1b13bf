// The wake-up of the program's thread: an eventfd. See wake_up.h.
#include "platform/host/wake_up.h"

#include <stdint.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace host {
namespace {

// Made at the first use, on the program's thread (before any other thread
// that wakes it exists).
int descriptor = -2;

}  // namespace

int wakeUpDescriptor() {
  if (descriptor == -2) descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor;
}

void wakeUp() {
  if (descriptor < 0) return;
  const uint64_t one = 1;
  ssize_t ignored = write(descriptor, &one, sizeof one);  // a full counter wakes as well
  (void)ignored;
}

void clearWakeUp() {
  if (descriptor < 0) return;
  uint64_t count = 0;
  ssize_t ignored = read(descriptor, &count, sizeof count);
  (void)ignored;
}

}  // namespace host
