// Temporary files that no directory names. See unlinked_file.h.
#include "platform/host/unlinked_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace host {

const char* temporaryDirectory() {
  const char* directory = getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

int createNamelessFile(const char* directory) {
  int descriptor;
  do {
    descriptor = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

int createFileRemovedAtOnce(const char* directory) {
  char path[PATH_MAX];
  const int length = snprintf(path, sizeof path, "%s/tolo-XXXXXX", directory);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // Every signal that can be held waits until the name is gone: a signal
  // that ended the program between mkstemp and unlink would leave the file.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  int descriptor = mkostemp(path, O_CLOEXEC);
  if (descriptor >= 0 && unlink(path) != 0) {
    const int failure = errno;
    close(descriptor);
    descriptor = -1;
    errno = failure;
  }
  const int failure = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = failure;
  return descriptor;
}

int createUnlinkedFile(const char* directory) {
  // O_TMPFILE fails where the file system or the kernel lacks it
  // (EOPNOTSUPP, EISDIR, EINVAL); the other way then reports its own
  // failure, which is the one that counts.
  const int descriptor = createNamelessFile(directory);
  return descriptor >= 0 ? descriptor : createFileRemovedAtOnce(directory);
}

}  // namespace host
