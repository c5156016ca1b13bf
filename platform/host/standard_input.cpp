// Standard input copied into a temporary file, on Linux
// (platform/standard_input.h).
//
// The copy is a file without a name in the temporary directory
// (unlinked_file.h). The program keeps it open for writing until it ends,
// and the viewer opens it by the name /proc/self/fd/N, which the file
// layer resolves like any other name: the process's link to the open
// file, which also reaches a file that no directory names.
//
// Standard input is waited for with poll(), at most kWaitMilliseconds at a
// time, so that the caller can show its progress and read the keys between
// the reads; what has arrived is then read in as few reads as it takes. It
// is closed by replacing it with /dev/null, so that descriptor 0 stays
// taken and nothing else opened later lands on it.
//
// A compressed file named on the command line takes standard input's place
// as what is copied (decompression.h): its text goes into the same copy,
// read a block at a time, and stopping the copy ends the decompression.
#include "platform/standard_input.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/decompression.h"
#include "platform/host/errno_meaning.h"
#include "platform/host/open_files.h"
#include "platform/host/terminal_session.h"
#include "platform/host/unlinked_file.h"

namespace {

// About a PC timer tick: the caller's progress and keys are never kept
// waiting longer while nothing arrives.
constexpr int kWaitMilliseconds = 50;

struct InputCopy {
  int descriptor = -1;
  char name[32] = "";
};
InputCopy copy;
bool damaged = false;

// The decompressed text instead of standard input (decompression.h).
platform::DosCode readDecompressed(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  size_t produced = 0;
  const host::Inflow result = host::decompress(buffer, count, produced);
  bytesRead = static_cast<uint16_t>(produced);
  ended = result == host::Inflow::Ended || result == host::Inflow::Damaged;
  damaged = result == host::Inflow::Damaged;
  if (result == host::Inflow::ReadFailed) return host::failedCall(errno);
  if (result == host::Inflow::NoMemory) return platform::DosErrorCode::InsufficientMemory;
  return 0;
}

// Whether standard input has bytes (or its end) to read within
// `milliseconds`.
bool inputReady(int milliseconds) {
  pollfd waiting{STDIN_FILENO, POLLIN, 0};
  return poll(&waiting, 1, milliseconds) > 0;
}

}  // namespace

namespace platform {

bool standardInputIsTerminal() {
  struct stat status {};
  return fstat(STDIN_FILENO, &status) != 0 || isatty(STDIN_FILENO) != 0;
}

DosCode createInputCopy() {
  const int descriptor = host::createUnlinkedFile(host::temporaryDirectory());
  // No such file there means no such directory: the temporary one.
  if (descriptor < 0) return errno == ENOENT ? DosErrorCode::PathNotFound : host::failedCall(errno);
  copy.descriptor = descriptor;
  snprintf(copy.name, sizeof copy.name, "/proc/self/fd/%d", descriptor);
  return 0;
}

const char* inputCopyName() { return copy.name; }

DosCode appendToInputCopy(const uint8_t* data, uint16_t length) {
  while (length > 0) {
    const ssize_t written = write(copy.descriptor, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == ENOSPC || errno == EDQUOT)) return DosErrorCode::DiskFull;
    if (written < 0) return host::failedCall(errno);
    data += written;
    length = static_cast<uint16_t>(length - written);
  }
  return 0;
}

DosCode openCompressedInput(const char* name, bool& compressed) {
  compressed = false;
  uint16_t handle = 0;
  // A name that cannot be opened is no compressed file: its own open
  // reports why, as for any file.
  if (openForReading(name, handle) != 0) return 0;
  const int descriptor = host::duplicateDescriptor(handle);
  closeFile(handle);
  if (descriptor < 0) return host::failedCall(errno);
  int failure = 0;
  compressed = host::startDecompression(descriptor, failure);
  return failure == 0 ? 0 : host::failedCall(failure);
}

bool inputDamaged() { return damaged; }

namespace {

// Takes what arrives within `milliseconds`.
platform::DosCode readInput(int milliseconds, uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  bytesRead = 0;
  ended = false;
  if (host::decompressing()) return readDecompressed(buffer, count, bytesRead, ended);
  if (!inputReady(milliseconds)) return 0;
  uint16_t got = 0;
  // A pipe gives at most what its writer has put in so far: more reads
  // follow as long as more is there at once, so that a writer of small
  // pieces does not make as many small writes of the copy.
  while (got < count) {
    const ssize_t n = read(STDIN_FILENO, buffer + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || got > 0)) break;  // a failure after some bytes: the next read reports it
    if (n < 0) return host::failedCall(errno);
    if (n == 0) {
      ended = got == 0;  // after some bytes, the next read finds the end
      break;
    }
    got = static_cast<uint16_t>(got + n);
    if (!inputReady(0)) break;
  }
  bytesRead = got;
  return 0;
}

}  // namespace

DosCode readStandardInput(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  return readInput(kWaitMilliseconds, buffer, count, bytesRead, ended);
}

DosCode takeArrivedInput(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended) {
  return readInput(0, buffer, count, bytesRead, ended);
}

void wakeOnStandardInput(bool on) { host::watchInputWhilePolling(on ? STDIN_FILENO : -1); }

void stopReadingStandardInput() {
  wakeOnStandardInput(false);
  if (host::decompressing()) {
    host::endDecompression();
    return;
  }
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing >= 0 && nothing != STDIN_FILENO) {
    dup2(nothing, STDIN_FILENO);
    close(nothing);
  } else if (nothing < 0) {
    close(STDIN_FILENO);
  }
}

}  // namespace platform
