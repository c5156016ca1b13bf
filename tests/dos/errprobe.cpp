// ERRPROBE.COM: runs one file operation, opening the file its command tail
// names, and writes what the error word says afterwards, e.g.
// "open 53 File not found", and whether the critical-error vector was put
// back. The DOSBox tests check these lines.
#include "common/ascii.h"
#include "common/dos_error.h"
#include "platform/dos_memory.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

void write(const char* text) { platform::writeStandardOutput(text, textLength(text)); }

void writeNumber(int32_t value) {
  char digits[11];
  platform::writeStandardOutput(digits, formatDecimal(value, digits));
}

uint32_t criticalErrorVector() {
  return (static_cast<uint32_t>(platform::readMemoryWord(0, 0x24 * 4 + 2)) << 16) |
         platform::readMemoryWord(0, 0x24 * 4);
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
  openProbe(name);
  write("open ");
  writeNumber(dosErrorNumber());
  write(" ");
  write(errorMessage(dosErrorNumber()));
  write("\r\n");
  write(criticalErrorVector() == vectorBefore ? "vector restored\r\n" : "vector changed\r\n");
  return dosErrorOccurred() ? 1 : 0;
}
