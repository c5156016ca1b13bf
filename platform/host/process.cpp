// Linux process services: command tail, the arguments one by one and the
// environment, a DOS version, standard output, exit.
#include "platform/process.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/arguments.h"
#include "platform/host/command_line.h"
#include "platform/host/standard_streams.h"
#include "platform/shell_path.h"

namespace {
char tail[platform::kLongestCommandTail + 1];
uint16_t tailLength = 0;

// Where each argument lies in the tail. Every argument but the first takes
// at least its separating blank, so all that start inside the tail fit, and
// one more: those cut off at its end all start there, with no length.
struct Argument {
  uint16_t start;
  uint16_t length;
};
constexpr uint16_t kMostArguments = platform::kLongestCommandTail + 2;
Argument arguments[kMostArguments];
uint16_t placedCount = 0;

// The arguments as the shell passed them (argv lives for the whole run).
char** givenArguments = nullptr;
uint16_t givenCount = 0;
}  // namespace

namespace host {

void setCommandLine(int argc, char** argv) {
  tailLength = 0;
  placedCount = 0;
  givenArguments = argv + 1;
  givenCount = argc > 1 ? static_cast<uint16_t>(argc - 1 < 65535 ? argc - 1 : 65535) : 0;
  for (int i = 1; i < argc; ++i) {
    if (i > 1 && tailLength < platform::kLongestCommandTail) tail[tailLength++] = ' ';
    const uint16_t start = tailLength;
    for (const char* p = argv[i]; *p != '\0' && tailLength < platform::kLongestCommandTail; ++p)
      tail[tailLength++] = *p;
    const Argument argument{start, static_cast<uint16_t>(tailLength - start)};
    const bool repeatsCutOff = placedCount > 0 && arguments[placedCount - 1].start == start && argument.length == 0 &&
                               arguments[placedCount - 1].length == 0;
    if (!repeatsCutOff && placedCount < kMostArguments) arguments[placedCount++] = argument;
  }
  tail[tailLength] = '\0';
}

}  // namespace host

namespace platform {

// The Linux programs present themselves as running on DOS 5.0: the version
// decides only which DOS-specific rules apply (the extended error code of a
// critical error, the room rules of a DOS environment block).
DosVersion dosVersion() { return DosVersion{5, 0}; }

const char* commandTail(uint16_t& length) {
  length = tailLength;
  return tail;
}

uint16_t argumentCount() { return givenCount; }

const char* argumentText(uint16_t index) { return givenArguments[index]; }

const char* environmentText(const char* name) { return getenv(name); }

bool switchMayStandAt(uint16_t start, uint16_t length) {
  for (uint16_t i = 0; i < placedCount; ++i)
    if (arguments[i].start == start && arguments[i].length == length) return true;
  return false;
}

}  // namespace platform

namespace host {

// A closed or failing output loses the rest of the text, as on DOS, and
// nothing else: the program goes on and ends with its own status. A pipe
// whose reader has gone would raise SIGPIPE and end the program, so the
// write is made with SIGPIPE blocked, and the signal it raised is taken
// back before SIGPIPE is unblocked. Whatever the program does with SIGPIPE
// otherwise is left as it is.
bool writeWhole(int descriptor, const char* text, size_t length) {
  sigset_t pipeSignal;
  sigset_t previousMask;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &previousMask);
  bool pipeClosed = false;
  while (length > 0) {
    const ssize_t written = ::write(descriptor, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      pipeClosed = written < 0 && errno == EPIPE;
      break;
    }
    text += written;
    length -= static_cast<size_t>(written);
  }
  if (pipeClosed && !sigismember(&previousMask, SIGPIPE)) {
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
    }
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  return length == 0;
}

}  // namespace host

namespace platform {

void writeStandardOutput(const char* text, uint16_t length) { host::writeWhole(STDOUT_FILENO, text, length); }

// routel's messages, while its standard output carries the PATH for the
// shell (platform/shell_path.h); written as standard output is.
void writeStandardError(const char* text, uint16_t length) { host::writeWhole(STDERR_FILENO, text, length); }

void exitProcess(uint8_t status) { exit(status); }

}  // namespace platform
