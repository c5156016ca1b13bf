// ERRPROBE.COM: runs one file operation, opening the file its command tail
// names (or, for "/CRITICAL", one that meets a critical error), and writes
// what the error word says afterwards, e.g. "error 53 File not found", and
// whether the critical-error vector was put back. The DOSBox tests check
// these lines.
//   ERRPROBE name            open the file
//   ERRPROBE /CRITICAL [hh]  a critical error whose handler flags (AH) are
//                            the hexadecimal hh, 1A if not given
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
// that is not ready (device code 2 in DI, drive A: in AL, the flags in AH),
// since DOSBox raises no real critical errors. Writes the handler's answer
// (0 = ignore, 3 = fail).
void criticalProbe(uint8_t flags) {
  beginFileOperation();
  uint16_t answer = 0;
  const FileCallResult call = fileCall([&] {
    uint16_t ax = static_cast<uint16_t>(flags << 8);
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

// The hexadecimal number in `text`, 0 where it has no digits.
uint8_t hexValue(const char* text) {
  uint8_t value = 0;
  for (; *text != '\0'; ++text) {
    const char c = upperCaseByte(*text);
    const bool digit = c >= '0' && c <= '9';
    if (!digit && (c < 'A' || c > 'F')) break;
    value = static_cast<uint8_t>(value * 16 + (digit ? c - '0' : c - 'A' + 10));
  }
  return value;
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
  if (n >= 9 && name[0] == '/' && name[1] == 'C') {  // "/CRITICAL", the flags behind it
    criticalProbe(n > 9 ? hexValue(name + 9) : 0x1A);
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
