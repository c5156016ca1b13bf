// ERRPROBE.COM: runs one file operation, opening the file its command tail
// names (or, for "/CRITICAL", one that meets a critical error), and writes
// what the error word says afterwards, e.g. "open 53 File not found", and
// whether the critical-error vector was put back. The DOSBox tests check
// these lines.
#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/dos_memory.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/dos/probe_output.h"

namespace {

uint32_t criticalErrorVector() {
  return (static_cast<uint32_t>(platform::readMemoryWord(0, 0x24 * 4 + 2)) << 16) |
         platform::readMemoryWord(0, 0x24 * 4);
}

// A file operation whose system call fails with a critical error: the
// handler is entered through INT 24h exactly as DOS enters it for a drive
// that is not ready (device code 2 in DI), since DOSBox raises no real
// critical errors. Writes the handler's answer (0 = ignore).
void criticalProbe() {
  beginFileOperation();
  uint16_t answer = 0;
  const FileCallResult call = fileCall([&] {
    uint16_t ax = 0x1A00;  // AH: a read on drive A:, the way DOS reports it
    asm volatile("int $0x24" : "+a"(ax) : "D"(static_cast<uint16_t>(2)) : "memory", "cc");
    answer = ax & 0xFF;
    return platform::DosCode{21};
  });
  endFileOperation();
  writeText(call.abandoned ? "abandoned " : "not abandoned ");
  writeText("answer ");
  writeNumber(answer);
  writeText("\r\n");
}

// Opens and closes the file: a file operation with one system call.
void openProbe(const char* name) {
  beginFileOperation();
  uint16_t handle = 0;
  const FileCallResult opened = fileCall([&] { return platform::openForReading(name, handle); });
  if (!opened.abandoned && opened.code != 0) recordDosError(opened.code);
  if (!opened.abandoned && opened.code == 0) platform::closeFile(handle);
  endFileOperation();
}

}  // namespace

extern "C" uint8_t dosMain() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  char name[128];
  uint16_t n = 0;
  for (uint16_t i = 0; i < length; ++i) {
    if (tail[i] != ' ') name[n++] = tail[i];
  }
  name[n] = '\0';

  const uint32_t vectorBefore = criticalErrorVector();
  if (n == 9 && name[0] == '/' && name[1] == 'C') {  // "/CRITICAL"
    criticalProbe();
  } else {
    openProbe(name);
  }
  writeText("error ");
  writeNumber(dosErrorNumber());
  writeText(" ");
  writeText(errorMessage(dosErrorNumber()));
  writeText("\r\n");
  writeText(criticalErrorVector() == vectorBefore ? "vector restored\r\n" : "vector changed\r\n");
  return dosErrorOccurred() ? 1 : 0;
}
