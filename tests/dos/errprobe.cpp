// ERRPROBE.COM: runs one file operation and writes what the error word
// says afterwards, e.g. "error 53 File not found", and whether the
// critical-error vector was put back. The DOSBox tests check these lines.
//   ERRPROBE name           opens and closes the file
//   ERRPROBE /CRITICAL [hh] a call that meets a critical error, with the
//                           handler's flags (AH) the hexadecimal hh, 1A if
//                           not given; writes the handler's answer
//   ERRPROBE /COUNT name    counts matches as the viewer does (files only,
//                           at most 2; not found and no more files are no
//                           error), writes "count N"
//   ERRPROBE /ENTRY name    the path setter's directory probe, writes
//                           "entry 1" or "entry 0"
#include "common/ascii.h"
#include "common/command_tail.h"
#include "common/dos_error.h"
#include "common/file_search.h"
#include "pathset/record_validation.h"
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
// critical errors. Writes the handler's answer (0 = ignore, 3 = fail).
void criticalProbe(uint8_t flags) {
  beginFileOperation();
  uint16_t answer = 0;
  const FileCallResult call = fileCall([&] {
    uint16_t ax = static_cast<uint16_t>(flags << 8);  // AL: drive A:
    asm volatile("int $0x24"
                 : "+a"(ax)
                 : "D"(static_cast<uint16_t>(platform::DeviceErrorCode::DriveNotReady))
                 : "memory", "cc");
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

// The viewer's way of counting the files a name matches.
constexpr SearchRules kViewerCount{platform::FileAttr::FilesOnly,
                                   platform::kLongestFileName,
                                   2,
                                   {platform::DosErrorCode::FileNotFound, platform::DosErrorCode::NoMoreFiles}};

// True when `args` starts with `option` and a blank; `operand` is then what
// follows the blank.
bool takeOption(const char* args, const char* option, const char*& operand) {
  uint16_t i = 0;
  for (; option[i] != '\0'; ++i) {
    if (args[i] != option[i]) return false;
  }
  if (args[i] != ' ') return false;
  operand = args + i + 1;
  return true;
}

// The hexadecimal number in `text`, up to its first other character.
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
  char args[platform::kLongestCommandTail + 1];
  uint16_t n = trimCommandTail(tail, length, args, platform::kLongestCommandTail);
  while (n > 0 && args[n - 1] == ' ') args[--n] = '\0';  // DOS leaves the blank before a redirection

  const uint32_t vectorBefore = criticalErrorVector();
  const char* operand = "";
  if (takeOption(args, "/COUNT", operand)) {
    writeText("count ");
    writeNumber(countDirectoryMatches(operand, textLength(operand), kViewerCount));
    writeText("\r\n");
  } else if (takeOption(args, "/ENTRY", operand)) {
    writeText(pathset::entryExists(operand, textLength(operand)) ? "entry 1\r\n" : "entry 0\r\n");
  } else if (takeOption(args, "/CRITICAL", operand)) {
    criticalProbe(hexValue(operand));
  } else if (n == 9 && args[0] == '/' && args[1] == 'C') {  // "/CRITICAL" alone
    criticalProbe(0x1A);
  } else {
    openProbe(args);
  }
  writeText("error ");
  writeNumber(dosErrorNumber());
  writeText(" ");
  writeText(errorMessage(dosErrorNumber()));
  writeText("\r\n");
  writeText(criticalErrorVector() == vectorBefore ? "vector restored\r\n" : "vector changed\r\n");
  return dosErrorOccurred() ? 1 : 0;
}
