// The one store of 4,096 bytes that holds all of the PATH setter's texts.
//
// Front to back: the path file name with a NUL behind it (the system calls
// take NUL-terminated names), then the new PATH text ("PATH=" and the
// accepted entries, each followed by ";") as it grows, then the free room.
// The path file reader reads ahead into the free room and hands back the
// current record at its start, room(): that is already the end of the PATH
// text, so appending an accepted record copies it onto itself and only the
// ";" behind it is new.
//
// The PATH text may grow only as long as kReadRoomReserve bytes of room stay
// free behind it: room for the longest record that can ever be accepted
// (kLongestDosName characters; a longer one fails the directory probe) and
// the byte that shows where it ends. So a record that does not fit the room
// is too long to be accepted anyway, and the reader always has room to read
// into. When an accepted entry would eat into the reserve, appendPathEntry()
// refuses it and the program ends with a message: a silently shortened PATH
// would be a failure reported as success.
//
// A name longer than DOS's longest command tail (Linux names may have 4,095
// bytes) gets the bytes it needs beyond the 4,096, so that it takes no more
// from the PATH text and the reader's room than DOS's longest name would.
//
// A plain record without constructors, so that it can be a zero-initialised
// global (the .COM start-up runs no constructors).
#pragma once

#include <cstdint>

#include "common/command_tail.h"
#include "pathset/path_file_name.h"
#include "platform/process.h"

namespace pathset {

class TextStore {
 public:
  static constexpr uint16_t kSize = 4096;
  static constexpr uint16_t kNameMaximum = platform::kLongestCommandTail;
  static constexpr uint16_t kReadRoomReserve = kLongestDosName + 1;
  // DOS's longest tail (127 bytes) and its NUL; a longer name adds its
  // excess to the store.
  static constexpr uint16_t kDosNameRoom = 128;
  static constexpr uint16_t kStorage = kNameMaximum + 1 > kDosNameRoom
                                           ? static_cast<uint16_t>(kSize + kNameMaximum + 1 - kDosNameRoom)
                                           : kSize;

  // Takes the path file name from the command tail (trimCommandTail: no
  // leading and trailing blanks and tabs, upper-cased where `upperCase`,
  // cut at kNameMaximum bytes) and empties the PATH text.
  void takePathFileName(const char* commandTail, uint16_t length, bool upperCase) {
    nameLength_ = trimCommandTail(commandTail, length, bytes_, kNameMaximum, upperCase);
    pathLength_ = 0;
  }
  const char* pathFileName() const { return bytes_; }
  uint16_t pathFileNameLength() const { return nameLength_; }

  // Sets the PATH text to "PATH=".
  void startPath();
  // Appends an entry and ";" to the PATH text. `entry` may lie in the free
  // room (where the reader left it). Returns false, and changes nothing,
  // when that would leave less than kReadRoomReserve bytes of room.
  bool appendPathEntry(const char* entry, uint16_t length);
  // Drops the last byte of the PATH text (the ";" behind the last entry).
  void removeLastSeparator();
  const char* pathText() const { return bytes_ + pathStart(); }
  uint16_t pathTextLength() const { return pathLength_; }

  // The free room behind the PATH text.
  char* room() { return bytes_ + pathStart() + pathLength_; }
  uint16_t roomSize() const { return static_cast<uint16_t>(capacity() - pathStart() - pathLength_); }

 private:
  uint16_t pathStart() const { return static_cast<uint16_t>(nameLength_ + 1); }
  // The 4,096 bytes, and what a name longer than DOS's takes beyond them.
  uint16_t capacity() const {
    return pathStart() > kDosNameRoom ? static_cast<uint16_t>(kSize + pathStart() - kDosNameRoom) : kSize;
  }
  void append(const char* text, uint16_t length);

  char bytes_[kStorage];
  uint16_t nameLength_;
  uint16_t pathLength_;
};

}  // namespace pathset
