// FPROBE.COM: exercises the DOS file and drive services one by one and
// writes what they answered, for the DOSBox tests:
//   FPROBE F pattern   count of matches with mask 27h, then with 37h
//   FPROBE S name      size by seeking to the end, then bytes 3 to 6
//                         read after seeking from the start and back from
//                         the current position
//   FPROBE D           current drive, then the drive after selecting Q:
//                         and after selecting the first one again
//   FPROBE E name      the code of opening the name, then the extended
//                         error DOS reports for it
#include "common/ascii.h"
#include "common/command_tail.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/dos/probe_output.h"

namespace {

int32_t countMatches(const char* pattern, uint8_t mask) {
  platform::DirEntry entry{};
  if (platform::findFirst(pattern, mask, entry) != 0) return 0;
  int32_t count = 1;
  while (platform::findNext(entry) == 0) ++count;
  return count;
}

void sizeAndRead(const char* name) {
  uint16_t handle = 0;
  if (platform::openForReading(name, handle) != 0) {
    writeText("open failed");
    return;
  }
  uint32_t position = 0;
  platform::seekFile(handle, 0, platform::SeekFrom::End, position);
  writeCount(static_cast<int32_t>(position));
  platform::seekFile(handle, 5, platform::SeekFrom::Start, position);
  platform::seekFile(handle, -2, platform::SeekFrom::Current, position);
  writeCount(static_cast<int32_t>(position));
  char bytes[4];
  uint16_t got = 0;
  platform::readFile(handle, bytes, 4, got);
  platform::writeStandardOutput(bytes, got);
  writeText(platform::closeFile(handle) == 0 ? " closed" : " close failed");
  writeText(platform::closeFile(handle) == platform::DosErrorCode::InvalidHandle ? " twice=6" : " twice=?");
}

}  // namespace

extern "C" uint8_t dosMain() {
  uint16_t length = 0;
  const char* tail = platform::commandTail(length);
  char args[platform::kLongestCommandTail + 1];
  const uint16_t n = trimCommandTail(tail, length, args, platform::kLongestCommandTail);
  const char* operand = n > 2 ? args + 2 : "";
  switch (args[0]) {
    case 'F':
      writeCount(countMatches(operand, platform::FileAttr::FilesOnly));
      writeCount(countMatches(operand, platform::FileAttr::FilesAndDirs));
      break;
    case 'S':
      sizeAndRead(operand);
      break;
    case 'D': {
      const uint8_t first = platform::currentDrive();
      writeCount(first);
      platform::selectDrive('Q' - 'A');
      writeCount(platform::currentDrive());
      platform::selectDrive(first);
      writeCount(platform::currentDrive());
      break;
    }
    case 'E': {
      uint16_t handle = 0;
      const platform::DosCode code = platform::openForReading(operand, handle);
      writeCount(code);
      writeCount(platform::lastExtendedError());
      if (code == 0) platform::closeFile(handle);
      break;
    }
    default:
      writeText("usage");
  }
  writeText("\r\n");
  return 0;
}
