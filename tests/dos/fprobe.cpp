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
//   FPROBE O name      the code of opening the name, the DOS function
//                         that opened it (3Dh or 6Ch, as a number), the
//                         open mode it was given in BX (0 for 3Dh), then
//                         the first 4 bytes read
#include "common/ascii.h"
#include "common/command_tail.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/dos/probe_output.h"

// A watch on INT 21h: notes the AX and BX of the last open call (AH = 3Dh
// or 6Ch) and passes every call on to DOS. Its variables are reached
// through CS, which is the program's segment in a .COM program.
extern "C" {
void openWatchEntry();
volatile uint16_t openWatchAx;
volatile uint16_t openWatchBx;
volatile uint32_t openWatchPrevious;  // DOS's handler: offset, then segment
}

asm(R"(
        .text
openWatchEntry:
        cmpb    $0x3D, %ah
        je      1f
        cmpb    $0x6C, %ah
        jne     2f
1:      movw    %ax, %cs:openWatchAx
        movw    %bx, %cs:openWatchBx
2:      ljmpw   *%cs:openWatchPrevious
)");

namespace {

void setInt21(uint16_t segment, uint16_t offset) {
  uint16_t ax = 0x2521;
  asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
               : "+a"(ax)
               : "d"(offset), "r"(segment)
               : "memory");
}

// Opens `name` with the INT 21h watch in place and writes what it saw.
void watchedOpen(const char* name) {
  uint16_t segment, offset;
  uint16_t ax = 0x3521;  // DOS's handler into ES:BX
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
               : "+a"(ax), "=r"(segment), "=b"(offset)
               :
               : "memory");
  openWatchPrevious = (static_cast<uint32_t>(segment) << 16) | offset;
  uint16_t own;
  asm volatile("movw %%cs, %0" : "=r"(own));
  openWatchAx = 0;
  openWatchBx = 0;
  setInt21(own, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&openWatchEntry)));
  uint16_t handle = 0;
  const platform::DosCode code = platform::openForReading(name, handle);
  setInt21(segment, offset);
  writeCount(code);
  writeCount(openWatchAx >> 8);
  writeCount((openWatchAx >> 8) == 0x6C ? openWatchBx : 0);
  if (code != 0) return;
  char bytes[4];
  uint16_t got = 0;
  platform::readFile(handle, bytes, 4, got);
  platform::writeStandardOutput(bytes, got);
  platform::closeFile(handle);
}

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
    case 'O':
      watchedOpen(operand);
      break;
    default:
      writeText("usage");
  }
  writeText("\r\n");
  return 0;
}
