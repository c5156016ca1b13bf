/*
 * Runs each platform file call through fileCall and reduces its result to true or false, so a pass
 * can stop at the first failure.
 */
#include "viewer/engine/whole_file_block.h"

#include "common/dos_error.h"

namespace viewer {

uint8_t wholeFileBlock[kWholeFileBlockRoom];

namespace {

// An abandoned call returns before its code is looked at; only a nonzero code from other calls is
// recorded here.
bool succeeded(const FileCallResult& call) {
  if (call.abandoned) return false;
  if (call.code == 0) return true;
  recordDosError(call.code);
  return false;
}

}  // namespace

bool openToRead(const char* name, uint16_t& handle) {
  return succeeded(fileCall([&] { return platform::openForReading(name, handle); }));
}

bool seekFileTo(uint16_t handle, platform::FileOffset offset) {
  platform::FileOffset position = 0;
  const auto distance = static_cast<platform::FileDistance>(offset);
  return succeeded(fileCall([&] { return platform::seekFile(handle, distance, platform::SeekFrom::Start, position); }));
}

bool fileSizeOf(uint16_t handle, platform::FileOffset& size) {
  return succeeded(fileCall([&] { return platform::seekFile(handle, 0, platform::SeekFrom::End, size); }));
}

bool readUpTo(uint16_t handle, uint8_t* to, uint16_t count, uint16_t& got) {
  got = 0;
  while (got < count) {
    uint16_t part = 0;
    if (!succeeded(
            fileCall([&] { return platform::readFile(handle, to + got, static_cast<uint16_t>(count - got), part); })))
      return false;
    // A successful read of no bytes marks the file's end; without this break the loop would repeat
    // there forever.
    if (part == 0) break;
    got = static_cast<uint16_t>(got + part);
  }
  return true;
}

bool closeAfterReading(uint16_t handle) {
  // An error code from the close is neither recorded nor reported.
  return !fileCall([&] { return platform::closeFile(handle); }).abandoned;
}

}  // namespace viewer
