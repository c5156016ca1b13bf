#include "pathset/path_file_reader.h"

#include "common/ascii.h"
#include "common/dos_error.h"

namespace pathset {

namespace {

constexpr uint8_t kQuote = 0x22;
constexpr uint8_t kComma = 0x2C;

bool endsUnquotedRecord(uint8_t byte) { return byte == kComma || byte == kCarriageReturn || byte == kLineFeed; }

// Makes one system call of the reader as a file operation of its own, so
// that a disk or device that fails during it is answered by the program's
// critical-error handler: the system never asks the user "Abort, Retry,
// Fail?" (Abort would end the program there, with status 0). Gives 0 when
// the call succeeded, else the error number that describes the failure:
// after a device failure the one the handler recorded from what the device
// reported (the call's own code, 83 after the handler's "fail", and the
// system's extended error then say only that the call failed).
template <typename SystemCall>
uint16_t failureOf(SystemCall call) {
  beginFileOperation();
  const FileCallResult result = fileCall(call);
  endFileOperation();
  if (result.abandoned) return dosErrorNumber();
  return result.code == 0 ? 0 : errorNumberForCode(result.code);
}

}  // namespace

bool PathFileReader::open(const char* name) {
  failed_ = false;
  failureErrorNumber_ = failureOf([&] { return platform::openForReading(name, handle_); });
  hasFile_ = failureErrorNumber_ == 0;
  return hasFile_;
}

void PathFileReader::close() {
  if (hasFile_) failureOf([&] { return platform::closeFile(handle_); });
  hasFile_ = false;
}

platform::FileOffset PathFileReader::fileLength() {
  if (!hasFile_) return 0;
  platform::FileOffset position = 0;
  platform::FileOffset length = 0;
  platform::FileOffset restored = 0;
  if (!seek(0, platform::SeekFrom::Current, position)) return 0;
  if (!seek(0, platform::SeekFrom::End, length)) return 0;
  if (!seek(static_cast<platform::FileDistance>(position), platform::SeekFrom::Start, restored)) return 0;
  return length;
}

RecordText PathFileReader::readRecord(char* room, uint16_t roomSize) {
  room_ = room;
  roomSize_ = roomSize;
  textLength_ = 0;
  held_ = 0;
  next_ = 0;
  dataEnded_ = !hasFile_;
  // Without any room nothing can be read: an empty record that is too long,
  // so that a caller can never loop on it.
  tooLong_ = roomSize == 0;
  if (tooLong_) return RecordText{room, 0, true};

  takeSpaces();
  uint8_t byte = 0;
  if (nextByte(byte) && byte == kQuote) {
    // Quoted: everything up to the closing quote (or the end of the data);
    // then blanks, and a comma or a line end if one follows. Any other byte
    // behind the closing quote starts the next record.
    takeByte();
    while (nextByte(byte) && byte != kQuote) {
      keepByte(byte);
      takeByte();
    }
    if (nextByte(byte)) {
      takeByte();
      takeSpaces();
      takeSeparator();
    }
  } else {
    // Unquoted: everything up to a comma or a line end, which is taken.
    while (nextByte(byte) && !endsUnquotedRecord(byte)) {
      keepByte(byte);
      takeByte();
    }
    takeSeparator();
  }
  giveBackUnread();
  return RecordText{room_, textLength_, tooLong_};
}

bool PathFileReader::atEndOfFile() {
  if (!hasFile_) return true;
  uint8_t byte = 0;
  uint16_t got = 0;
  if (!read(&byte, 1, got)) return true;
  if (got == 0 || byte == kEndOfFileMark) return true;
  platform::FileOffset position = 0;
  return !seek(-1, platform::SeekFrom::Current, position);
}

// The byte at next_, reading ahead when all held bytes are taken. False at
// the end of the data; a Ctrl-Z is left where it is, not taken.
bool PathFileReader::nextByte(uint8_t& byte) {
  if (next_ == held_ && !readChunk()) return false;
  byte = static_cast<uint8_t>(room_[next_]);
  return byte != kEndOfFileMark;
}

void PathFileReader::keepByte(uint8_t byte) {
  if (!tooLong_) room_[textLength_++] = static_cast<char>(byte);
}

// Reads the next chunk behind the record's text. Called only when every
// byte held is taken, so the chunk may overwrite them all. When the text
// fills the whole room the record is too long: its last part is given up
// to make room for reading on to its end.
bool PathFileReader::readChunk() {
  if (dataEnded_) return false;
  if (textLength_ == roomSize_) {
    tooLong_ = true;
    uint16_t scanRoom = roomSize_ / 2 < kChunkSize ? static_cast<uint16_t>(roomSize_ / 2) : kChunkSize;
    if (scanRoom == 0) scanRoom = 1;
    textLength_ = static_cast<uint16_t>(roomSize_ - scanRoom);
  }
  const uint16_t free = static_cast<uint16_t>(roomSize_ - textLength_);
  const uint16_t wanted = free < kChunkSize ? free : kChunkSize;
  uint16_t got = 0;
  if (!read(room_ + textLength_, wanted, got) || got == 0) {
    dataEnded_ = true;
    held_ = next_ = textLength_;
    return false;
  }
  next_ = textLength_;
  held_ = static_cast<uint16_t>(textLength_ + got);
  return true;
}

void PathFileReader::takeSpaces() {
  uint8_t byte = 0;
  while (nextByte(byte) && byte == kSpace) takeByte();
}

// Takes a comma, a CR with the LF directly behind it if there is one, or an
// LF; leaves any other byte for the next record.
void PathFileReader::takeSeparator() {
  uint8_t byte = 0;
  if (!nextByte(byte)) return;
  if (byte == kComma || byte == kLineFeed) {
    takeByte();
  } else if (byte == kCarriageReturn) {
    takeByte();
    if (nextByte(byte) && byte == kLineFeed) takeByte();
  }
}

// Moves the file position back over the bytes read ahead and not taken, so
// that it stands just behind the last byte taken.
void PathFileReader::giveBackUnread() {
  const uint16_t unread = static_cast<uint16_t>(held_ - next_);
  if (unread == 0) return;
  platform::FileOffset position = 0;
  seek(-static_cast<platform::FileDistance>(unread), platform::SeekFrom::Current, position);
}

bool PathFileReader::read(void* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  return succeeded(failureOf([&] { return platform::readFile(handle_, buffer, count, got); }));
}

bool PathFileReader::seek(platform::FileDistance distance, platform::SeekFrom origin, platform::FileOffset& position) {
  return succeeded(failureOf([&] { return platform::seekFile(handle_, distance, origin, position); }));
}

bool PathFileReader::succeeded(uint16_t errorNumber) {
  if (errorNumber == 0) return true;
  if (!failed_) {  // the first failure is the one to report
    failed_ = true;
    failureErrorNumber_ = errorNumber;
  }
  return false;
}

}  // namespace pathset
