// Fuzz target: the path file reader on arbitrary bytes.
//
// Input: byte 0 picks the room lent for each record (1 to 256 bytes, or the
// whole 4,096), byte 1 the most bytes one read delivers (short reads), byte
// 2 an offset from which every read fails (255: none, else a multiple of 7);
// the rest is the path file.
//
// Checked for every input: the reading loop of the path setter ends (within
// one record per byte of the file, plus one); no record is longer than its
// room or the file, each stands at the start of the room, and nothing is
// written outside the room; no read asks for more than 256 bytes; the file
// is closed at the end. And the records are the ones a plain model of the
// record rules finds in the data (up to the first Ctrl-Z, or up to the
// failing offset): a record shorter than the room exactly, a longer one
// marked too long with its first bytes kept.
#include <algorithm>
#include <string>
#include <vector>

#include "pathset/path_file_reader.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::check;

bool endsUnquoted(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Takes a comma, an LF, or a CR with the LF behind it if there is one.
void takeSeparator(const std::string& data, size_t end, size_t& at) {
  if (at >= end) return;
  if (data[at] == ',' || data[at] == '\n') {
    ++at;
  } else if (data[at] == '\r') {
    ++at;
    if (at < end && data[at] == '\n') ++at;
  }
}

// The records of `data` by the rules of the path file, written from the
// rules, not from the reader: leading blanks skipped, a quoted record up to
// the next quote (then blanks and a separator taken), an unquoted one up to
// a comma, CR or LF; the data ends at `end`.
std::vector<std::string> modelRecords(const std::string& data, size_t end) {
  std::vector<std::string> records;
  size_t at = 0;
  do {
    std::string text;
    while (at < end && data[at] == ' ') ++at;
    if (at < end && data[at] == '"') {
      ++at;
      while (at < end && data[at] != '"') text += data[at++];
      if (at < end) {
        ++at;
        while (at < end && data[at] == ' ') ++at;
        takeSeparator(data, end, at);
      }
    } else {
      while (at < end && !endsUnquoted(data[at])) text += data[at++];
      takeSeparator(data, end, at);
    }
    records.push_back(text);
  } while (at < end);
  return records;
}

constexpr size_t kGuard = 32;
constexpr char kGuardByte = '\xA5';

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::Input input(bytes, size);
  const uint8_t roomChoice = input.byte();
  const uint16_t roomSize = roomChoice == 0 ? 4096 : roomChoice;
  const uint8_t readLimit = input.byte();
  const uint8_t failChoice = input.byte();
  const std::string data = input.rest();

  fake::resetAll();
  fake::addFile("P.LST", data);
  fake::limitReadSize(readLimit);
  const bool failing = failChoice != 0xFF;
  const uint32_t failAt = failChoice * 7u;
  if (failing) fake::failReadsFrom(failAt);

  size_t end = data.find('\x1a');
  if (end == std::string::npos) end = data.size();
  if (failing && failAt < end) end = failAt;
  const std::vector<std::string> expected = modelRecords(data, end);

  std::vector<char> buffer(roomSize + 2 * kGuard, kGuardByte);
  char* room = buffer.data() + kGuard;
  pathset::PathFileReader reader;
  check(reader.open("P.LST"), "the file opens");
  check(reader.fileLength() == data.size(), "fileLength is the file's size");
  size_t count = 0;
  do {
    const pathset::RecordText record = reader.readRecord(room, roomSize);
    check(record.text == room, "the record stands at the start of the room");
    check(record.length <= roomSize && record.length <= data.size(), "the record fits its room and the file");
    for (size_t i = 0; i < kGuard; ++i) {
      check(buffer[i] == kGuardByte && buffer[kGuard + roomSize + i] == kGuardByte, "nothing outside the room");
    }
    check(count < expected.size(), "no more records than the data holds");
    const std::string& model = expected[count];
    const std::string got(record.text, record.length);
    if (model.size() < roomSize) {
      check(!record.tooLong && got == model, "a record shorter than the room is read exactly");
    } else if (model.size() > roomSize) {
      check(record.tooLong, "a record longer than the room is marked too long");
    }
    if (record.tooLong) check(model.compare(0, got.size(), got) == 0, "a record too long keeps its first bytes");
    ++count;
    check(count <= data.size() + 1, "the loop ends");
  } while (!reader.atEndOfFile());
  check(count == expected.size(), "as many records as the data holds");
  // Reads fail where the reader must read to go on: at the failing offset,
  // when no Ctrl-Z comes before it.
  const bool mustFail = failing && failAt <= std::min(data.find('\x1a'), data.size());
  check(reader.readFailed() == mustFail, "a failure is reported exactly when a needed read fails");
  check(fake::largestReadRequest() <= pathset::PathFileReader::kChunkSize, "reads of at most 256 bytes");
  reader.close();
  check(fake::openHandleCount() == 0, "the file is closed");
  return 0;
}
