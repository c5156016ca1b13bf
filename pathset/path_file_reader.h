// The path file as a sequence of records. PathFileReader and its fileLength,
// readRecord and atEndOfFile are the names its interface fixes.
//
// A record is a field: a comma or a line end (CR LF, LF or CR) ends it, and
// it may be enclosed in double quotes. Leading blanks are skipped, trailing
// blanks stay. The data ends at the physical end of the file or at the
// first Ctrl-Z (1Ah), whichever comes first; the Ctrl-Z and what lies
// behind it never become part of a record.
//
// The reader asks the system for at most 256 bytes per read, into a room
// the caller lends it for each record, and hands back the bytes it read
// ahead but did not take with one move of the file position per record. So
// between records the file position stands just behind the last byte a
// record took, which is what atEndOfFile() relies on.
//
// A record longer than the room cannot be held. The reader then neither
// stops nor writes past the room: it reads on to the record's end (keeping
// its first bytes for the report) and marks it tooLong; the caller rejects
// such a record as a whole, so no part of it is ever taken for an entry of
// its own.
//
// No message is printed here. A failed read (or a failed move of the file
// position) ends the data of the record in progress and is remembered:
// readFailed() tells the caller, which then refuses to build a PATH from a
// file it could not read to its end. Every system call of the reader is a
// file operation of its own (common/dos_error.h): a disk or device that
// fails is answered by the program's critical-error handler, never put to
// the user, and failureErrorNumber() then names what the device reported.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace pathset {

// A record as readRecord() hands it back.
struct RecordText {
  char* text;  // at the start of the room lent to readRecord()
  uint16_t length;
  bool tooLong;  // did not fit the room: `text` holds only its first bytes
};

class PathFileReader {
 public:
  static constexpr uint16_t kChunkSize = 256;

  // Opens the file for reading only. False when it cannot be opened: the
  // reader stays without a file, fileLength() gives 0, there are no
  // records, and failureErrorNumber() says why.
  bool open(const char* name);
  // Closes the file if one is open.
  void close();

  // The file's length, found by moving the file position to the end and
  // back; 0 without a file or when a move fails (which readFailed() tells). As wide as the platform's
  // file offsets, so that no length reads as 0 but an empty file's.
  platform::FileOffset fileLength();
  // The next record (possibly empty), read with `room` as the read-ahead
  // buffer. Nothing is written outside the room's `roomSize` bytes.
  RecordText readRecord(char* room, uint16_t roomSize);
  // True when the data has ended: at the end of the file, at a Ctrl-Z, or
  // when the read fails.
  bool atEndOfFile();

  // A read or a move of the file position has failed since open().
  bool readFailed() const { return failed_; }
  // The error number (common/dos_error.h) that describes the first failure
  // since open(), or the failure of open() itself.
  uint16_t failureErrorNumber() const { return failureErrorNumber_; }

 private:
  bool nextByte(uint8_t& byte);
  void takeByte() { ++next_; }
  void keepByte(uint8_t byte);
  bool readChunk();
  void takeSpaces();
  void takeSeparator();
  void giveBackUnread();
  // The reader's system calls: false when the call failed, which is noted
  // (readFailed()); after a failed read `got` is 0.
  bool read(void* buffer, uint16_t count, uint16_t& got);
  bool seek(platform::FileDistance distance, platform::SeekFrom origin, platform::FileOffset& position);
  bool succeeded(uint16_t errorNumber);

  uint16_t handle_ = 0;
  bool hasFile_ = false;
  bool failed_ = false;
  uint16_t failureErrorNumber_ = 0;

  // The record being read. The room holds the record's text in
  // [0, textLength_) and bytes read ahead in [textLength_, held_), of which
  // those from next_ on are not taken yet. The text is built in place: each
  // kept byte moves down to textLength_, which never lies behind next_.
  char* room_ = nullptr;
  uint16_t roomSize_ = 0;
  uint16_t textLength_ = 0;
  uint16_t held_ = 0;
  uint16_t next_ = 0;
  bool dataEnded_ = false;
  bool tooLong_ = false;
};

}  // namespace pathset
