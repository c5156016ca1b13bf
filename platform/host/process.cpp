// Linux process services: command tail, a DOS version, standard output, exit.
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/command_line.h"

namespace {
char tail[platform::kLongestCommandTail + 1];
uint16_t tailLength = 0;

// Where each argument lies in the tail.
struct Argument {
  uint16_t start;
  uint16_t length;
};
std::vector<Argument> arguments;
}  // namespace

namespace host {

void setCommandLine(int argc, char** argv) {
  tailLength = 0;
  arguments.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1 && tailLength < platform::kLongestCommandTail) tail[tailLength++] = ' ';
    const uint16_t start = tailLength;
    for (const char* p = argv[i]; *p != '\0' && tailLength < platform::kLongestCommandTail; ++p)
      tail[tailLength++] = *p;
    arguments.push_back(Argument{start, static_cast<uint16_t>(tailLength - start)});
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

bool switchMayStandAt(uint16_t start, uint16_t length) {
  for (const Argument& argument : arguments)
    if (argument.start == start && argument.length == length) return true;
  return false;
}

// A closed or failing output loses the rest of the text, as on DOS, and
// nothing else: the program goes on and ends with its own status. A pipe
// whose reader has gone would raise SIGPIPE and end the program, so the
// write is made with SIGPIPE blocked, and the signal it raised is taken
// back before SIGPIPE is unblocked. Whatever the program does with SIGPIPE
// otherwise is left as it is.
void writeStandardOutput(const char* text, uint16_t length) {
  sigset_t pipeSignal;
  sigset_t previousMask;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &previousMask);
  bool pipeClosed = false;
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      pipeClosed = written < 0 && errno == EPIPE;
      break;
    }
    text += written;
    length = static_cast<uint16_t>(length - written);
  }
  if (pipeClosed && !sigismember(&previousMask, SIGPIPE)) {
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
    }
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

void exitProcess(uint8_t status) { std::exit(status); }

}  // namespace platform
